// What the sequencer's play engine reaches outside itself, each behind an interface with a
// real implementation and a test double: the millisecond clock, the notes it sounds, the
// metronome's system sounds and the scroll view of the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Milliseconds of a monotonic clock (a wall-clock step back must not move play time).
class SeqClock
{
public:
    virtual ~SeqClock() = default;
    virtual std::int64_t nowMs() const = 0;
};

// clock_gettime(CLOCK_MONOTONIC) as seconds x 1000 + nanoseconds / 1000000.
class SystemSeqClock : public SeqClock
{
public:
    std::int64_t nowMs() const override;
};

// The test double: the test sets the time.
class ManualSeqClock : public SeqClock
{
public:
    std::int64_t nowMs() const override { return m_ms.load(std::memory_order_relaxed); }
    void set(std::int64_t ms) { m_ms.store(ms, std::memory_order_relaxed); }
    void advance(std::int64_t ms) { m_ms.fetch_add(ms, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> m_ms{0};
};

// Where the sequencer's notes go.
class SeqNoteSink
{
public:
    virtual ~SeqNoteSink() = default;
    virtual void NoteOn(int key, int velocity) = 0;
    virtual void NoteOff(int key, int velocity) = 0;
};

// The application's engine, through the note table.
class EngineNoteSink : public SeqNoteSink
{
public:
    void NoteOn(int key, int velocity) override;
    void NoteOff(int key, int velocity) override;
};

// The test double: every call with the clock's time, in order.
class RecordingNoteSink : public SeqNoteSink
{
public:
    struct Call
    {
        std::int64_t ms;
        bool on;
        int key;
        int velocity;
        bool operator==(const Call& o) const
        {
            return ms == o.ms && on == o.on && key == o.key && velocity == o.velocity;
        }
    };

    explicit RecordingNoteSink(const SeqClock& clock) : m_clock(clock) {}
    void NoteOn(int key, int velocity) override { record(true, key, velocity); }
    void NoteOff(int key, int velocity) override { record(false, key, velocity); }
    std::vector<Call> calls() const;
    void clear();

private:
    void record(bool on, int key, int velocity);
    const SeqClock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// The metronome's two system sounds, "Tink" (measure) and "Pop" (beat). Called from the play
// thread: an implementation must not block.
class SeqSystemSound
{
public:
    virtual ~SeqSystemSound() = default;
    virtual void play(const std::string& name) = 0;
};

// The test double: the names played, in order.
class RecordingSystemSound : public SeqSystemSound
{
public:
    void play(const std::string& name) override;
    std::vector<std::string> played() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_played;
};

// What the hub asks of the window's scroll view (main thread only), and the geometry it
// lacks itself. The default does nothing: a hub without a window.
class SeqScrollViewLink
{
public:
    virtual ~SeqScrollViewLink() = default;
    virtual void seekMeas(int meas) { (void)meas; }
    virtual void renewCursor() {}
    virtual void renewBackGround() {}
    virtual void DispScore() {}
    virtual void DispInst() {}
    virtual void load() {}
    virtual void resize() {}
    // The x origin of the visible part of the document, and setting it (y and size kept).
    virtual double visibleOriginX() const { return 0.0; }
    virtual void setVisibleOriginX(double x) { (void)x; }
    // The controller view's width and the document's size.
    virtual double viewWidth() const { return 0.0; }
    virtual double documentWidth() const { return 0.0; }
    virtual double documentHeight() const { return 0.0; }
};
