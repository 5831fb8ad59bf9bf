// Test doubles of the audition's services: an engine that logs every call, and a timer
// the test ticks by hand.
#pragma once

#include "app/editor/model/Audition.h"

#include <string>
#include <vector>

class RecordingAuditionEngine : public AuditionEngine
{
public:
    void StartVoice(int slot, int velocity) override
    {
        log.push_back("start " + std::to_string(slot) + " " + std::to_string(velocity));
    }
    void Stop(int slot) override { log.push_back("stop " + std::to_string(slot)); }
    void StopAll() override { log.push_back("stopall"); }
    void StartRec() override { log.push_back("rec"); }
    void ClearWaveBuffer() override { log.push_back("clear"); }
    int getState() const override { return state; }

    std::vector<std::string> log;
    int state = 1;
};

class ManualAuditionTimer : public AuditionTimer
{
public:
    void start(int periodMs) override
    {
        running = true;
        period = periodMs;
        ++starts;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    // One period passed: a tick when running.
    void fire()
    {
        if (running && onTick)
            onTick();
    }

    bool running = false;
    int period = 0;
    int starts = 0;
};
