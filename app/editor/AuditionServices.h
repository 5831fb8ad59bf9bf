// The audition's real services: the kit's engine, wave capture and output device, and a
// JUCE timer on the message thread.
#pragma once

#include "app/editor/model/Audition.h"

#include <juce_events/juce_events.h>

class KitAuditionEngine : public AuditionEngine
{
public:
    void StartVoice(int slot, int velocity) override;
    void Stop(int slot) override;
    void StopAll() override;
    void StartRec() override;
    void ClearWaveBuffer() override;
    // Stopped when there is no device layer.
    int getState() const override;
};

class JuceAuditionTimer : public AuditionTimer, private juce::Timer
{
public:
    ~JuceAuditionTimer() override { juce::Timer::stopTimer(); }
    void start(int periodMs) override { juce::Timer::startTimer(periodMs); }
    void stop() override { juce::Timer::stopTimer(); }
    bool isRunning() const override { return juce::Timer::isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (onTick)
            onTick();
    }
};
