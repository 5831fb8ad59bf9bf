// The instrument edit window's audition: PLAY (one note per period, repeated or not), the
// latch, the held button, STOP, and the period and velocity entries. Each note remembers the
// slot it started on, so the stop that ends it reaches it after an instrument switch.
#pragma once

#include <functional>
#include <string>

// What the audition calls: the engine's voices, the wave capture and the output device.
class AuditionEngine
{
public:
    virtual ~AuditionEngine() = default;
    virtual void StartVoice(int slot, int velocity) = 0;
    virtual void Stop(int slot) = 0;
    virtual void StopAll() = 0;
    virtual void StartRec() = 0;
    virtual void ClearWaveBuffer() = 0;
    // 1 while the output device runs, 0 while it is stopped.
    virtual int getState() const = 0;
};

// A repeating timer: the first tick one period after start; start again restarts it.
class AuditionTimer
{
public:
    virtual ~AuditionTimer() = default;
    virtual void start(int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    std::function<void()> onTick;
};

class Audition
{
public:
    // Neither is owned; the timer's ticks come to tick().
    Audition(AuditionEngine& engine, AuditionTimer& timer);
    ~Audition();
    Audition(const Audition&) = delete;
    Audition& operator=(const Audition&) = delete;

    // Starts the repeating note unless PLAY or the latch is on.
    void onPlayButton();
    void tick();
    // Ends PLAY and the latch.
    void onStopButton();
    // The latch: starts a held note, or ends it.
    void onDurationButton();
    void onRepeatButton(bool on);
    // The period and velocity entries; they return the clamped value, which the field shows.
    int onTimeText(const std::string& text);
    int onVelocityText(const std::string& text);
    // The output device is about to stop: everything ends, every voice fades.
    void audioStop();
    // The button that sounds while held.
    void durationPress();
    void durationRelease();
    // The window closes: as STOP, and a held button lets go.
    void close();

    bool mPlay() const { return m_play; }
    bool mDuration() const { return m_duration; }

    // The PLAY title's colour changes: green (running), false the control text colour.
    std::function<void(bool running)> onPlayTitle;
    // The held button's title: true while held.
    std::function<void(bool held)> onDurationTitle;

private:
    void startPlayNote();
    void setPlayTitle(bool running);

    AuditionEngine& m_engine;
    AuditionTimer& m_timer;
    bool m_play = false;
    bool m_duration = false;
    bool m_held = false;
    // The slot each kind of note was last started on.
    int m_playSlot = -1;
    int m_latchSlot = -1;
    int m_heldSlot = -1;
};
