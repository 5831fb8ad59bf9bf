// The metronome's two system sounds, made in code: "Tink" (measure, a high click) and "Pop"
// (beat, a lower one), well below full scale. The play thread triggers one without locking;
// the audio callback mixes it into its output.
#pragma once

#include "app/sequencer/SeqSeams.h"

#include <array>
#include <atomic>

class SeqClickSound : public SeqSystemSound
{
public:
    static constexpr int kLength = 1323; // 30 ms at 44100 Hz
    static constexpr float kPeak = 0.25f;

    SeqClickSound();
    // The one instance the application's audio callback plays.
    static SeqClickSound& shared();

    // "Tink" or "Pop" restart the click from its start; other names do nothing.
    void play(const std::string& name) override;
    // Audio thread: adds what sounds of the click to both channels; allocates nothing.
    // False when no click sounds (nothing was added).
    bool mixInto(float* left, float* right, int frames);

private:
    std::array<float, kLength> m_tink{}, m_pop{};
    std::atomic<int> m_trigger{0}; // 1 Tink, 2 Pop
    const float* m_playing = nullptr;
    int m_position = 0;
};
