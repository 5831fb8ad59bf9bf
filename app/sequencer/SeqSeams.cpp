/*
 * Implements the monotonic clock and the sink that hands notes to the engine's global NoteOn and
 * NoteOff. It also implements the two recording doubles, which lock their mutex around each access
 * so one thread can record while another reads.
 */
#include "app/sequencer/SeqSeams.h"

#include "engine/synth/NoteTable.h"

#include <ctime>

std::int64_t SystemSeqClock::nowMs() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 5 s and 999,999,999 ns give 5999 ms, because the sub-millisecond part is dropped.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void EngineNoteSink::NoteOn(int key, int velocity)
{
    ::NoteOn(key, velocity);
}

void EngineNoteSink::NoteOff(int key, int velocity)
{
    ::NoteOff(key, velocity);
}

std::vector<RecordingNoteSink::Call> RecordingNoteSink::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller reads it after the lock is released.
    return m_calls;
}

void RecordingNoteSink::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void RecordingNoteSink::record(bool on, int key, int velocity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each call is stamped with the clock given at construction, so a ManualSeqClock gives a test
    // exact times.
    m_calls.push_back({m_clock.nowMs(), on, key, velocity});
}

void RecordingSystemSound::play(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_played.push_back(name);
}

std::vector<std::string> RecordingSystemSound::played() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_played;
}
