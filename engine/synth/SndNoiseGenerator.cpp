/*
 * Keeps the shared white-noise buffers: their length follows the block length, and once per block
 * GenerateBuffer refills both from the one static xorshift state.
 */
#include "engine/synth/SndNoiseGenerator.h"

#include <algorithm>

std::vector<std::vector<double>> gWhiteNoise;
korvo::dsp::XorShiftNoise SndWhiteNoise::state;

void newWhiteNoiseBuffer(int n)
{
    if (gWhiteNoise.empty()) {
        gWhiteNoise.resize(NUMOF_WHITENOISE);
        for (auto& b : gWhiteNoise) {
            b.reserve(gMaxBuffferSamples);
        }
    }
    n = std::clamp(n, 0, gMaxBuffferSamples);
    for (auto& b : gWhiteNoise) {
        b.resize(n); // within the reserved capacity: never reallocates
    }
}

void SndWhiteNoise::GenRand(double* buf, int n)
{
    if (kind != 0 && kind != 1) {
        return;
    }
    state.Fill(buf, n, scale);
}

void SndNoiseGenerator::GenerateBuffer()
{
    // Buffers not yet created are skipped, and each fill is limited to its buffer's length.
    for (int k = 0; k < NUMOF_WHITENOISE && k < int(gWhiteNoise.size()); ++k) {
        std::vector<double>& b = gWhiteNoise[k];
        const int n = std::min(gBuffferSamples, int(b.size()));
        m_noise[k].GenRand(b.data(), n);
    }
}
