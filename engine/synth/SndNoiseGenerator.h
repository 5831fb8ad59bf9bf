// The two white-noise buffers that every NOISE and NOISE2 partial of every voice reads,
// refilled once per block from one shared xorshift128 stream.
#pragma once

#include "engine/dsp/XorShiftNoise.h"
#include "engine/synth/SndObj.h"

#include <vector>

constexpr int NUMOF_WHITENOISE = 2;

// Both buffers are allocated once for gMaxBuffferSamples; only their length in use changes.
extern std::vector<std::vector<double>> gWhiteNoise;

// Creates the two buffers when there are none, then sets both to n samples (at most
// gMaxBuffferSamples).
void newWhiteNoiseBuffer(int n);

class SndWhiteNoise : public SndObj
{
public:
    explicit SndWhiteNoise(int kind = 0) : kind(kind) {}

    // Fills n values from the shared stream; kinds other than 0 and 1 fill nothing.
    void GenRand(double* buf, int n);

    int kind;
    double scale = korvo::dsp::XorShiftNoise::kScale;

    // The process-wide xorshift state; never reseeded by the engine.
    static korvo::dsp::XorShiftNoise state;
};

class SndNoiseGenerator : public SndObj
{
public:
    // Fills noise buffer 0, then buffer 1, each with gBuffferSamples values.
    void GenerateBuffer();
    void Start() {}

    SndWhiteNoise m_noise[NUMOF_WHITENOISE] = {SndWhiteNoise(0), SndWhiteNoise(1)};
};
