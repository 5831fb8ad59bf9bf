// Base of the plug-in engine's units: the running voice counter and the conversions and
// value guards every unit shares. Each unit carries its own sample rate.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

namespace korvo::plg {

class SndObj
{
public:
    // Control period of envelopes, amplifiers, filter and pitch, in samples.
    static constexpr int kServiceInterval = 16;
    // Largest magnitude of an envelope sample position: keeps positions, segment bounds and
    // ticks inside 64-bit counters whatever a point's time says.
    static constexpr double kMaxSamplePos = 4503599627370496.0; // 2^52

    // Pre-incremented by every voice start, possibly on two threads at once.
    static std::atomic<int> m_voiceID;
    static int NextVoiceID() { return m_voiceID.fetch_add(1, std::memory_order_relaxed) + 1; }

    static double NoteToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
    static double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

    // Stored values reach the engine unchecked: a non-finite one stands for the lower end
    // of its range.
    static double Finite(double v, double lowerEnd) { return std::isfinite(v) ? v : lowerEnd; }

    // Followed values move 1/32 of the way to their target per step and snap when close.
    static double Follow(double current, double target)
    {
        const double d = target - current;
        return std::fabs(d) < 1e-8 ? target : current + d * 0.03125;
    }
};

} // namespace korvo::plg
