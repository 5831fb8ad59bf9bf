/*
 * Renders two decaying sine clicks into fixed buffers in the constructor and passes them from play
 * to the audio callback through one atomic trigger. play only stores 1 or 2. mixInto swaps the
 * trigger back to 0, restarts the chosen buffer and adds up to one block of it to both channels
 * per call. It carries its position across calls until all 1323 samples are used, then stops.
 */
#include "app/sequencer/SeqClickSound.h"

#include <algorithm>
#include <cmath>

namespace {

// A sine burst with a fast exponential decay.
void makeClick(float* out, int length, double hz, double decayMs)
{
    const double rate = 44100.0;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < length; ++i) {
        const double t = i / rate;
        out[i] = static_cast<float>(SeqClickSound::kPeak * std::exp(-t * 1000.0 / decayMs) *
                                    std::sin(2.0 * pi * hz * t));
    }
}

} // namespace

SeqClickSound::SeqClickSound()
{
    makeClick(m_tink.data(), kLength, 3520.0, 4.0);
    makeClick(m_pop.data(), kLength, 880.0, 6.0);
}

SeqClickSound& SeqClickSound::shared()
{
    static SeqClickSound sound;
    return sound;
}

void SeqClickSound::play(const std::string& name)
{
    if (name == "Tink")
        m_trigger.store(1, std::memory_order_release);
    else if (name == "Pop")
        m_trigger.store(2, std::memory_order_release);
}

bool SeqClickSound::mixInto(float* left, float* right, int frames)
{
    const int trigger = m_trigger.exchange(0, std::memory_order_acquire);
    if (trigger != 0) {
        m_playing = trigger == 1 ? m_tink.data() : m_pop.data();
        m_position = 0;
    }
    if (m_playing == nullptr)
        return false;
    const int n = std::min(frames, kLength - m_position);
    for (int i = 0; i < n; ++i) {
        left[i] += m_playing[m_position + i];
        right[i] += m_playing[m_position + i];
    }
    m_position += n;
    if (m_position >= kLength)
        m_playing = nullptr;
    return true;
}
