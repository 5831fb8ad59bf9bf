// A cluster of naive square oscillators at fixed, non-harmonic frequencies, scaled by 0.1
// and DC-blocked at 100 Hz: the metallic (cymbal, cowbell) source.
#pragma once

#include "engine/dsp/DCCut.h"

#include <vector>

namespace korvo::dsp {

class MetallicSquares
{
public:
    // Counts above this render as this many: far beyond any playable sound, and it bounds
    // the allocation for counts read from files.
    static constexpr int kMaxCount = 4096;
    static constexpr int kKorvoSetCount = 6;
    // The fixed six-frequency set (Hz).
    static constexpr double kKorvoSet[kKorvoSetCount] = {497.239, 539.395, 734.0,
                                                         803.678, 893.361, 1257.0};
    static constexpr double kDCCutHz = 100.0;

    struct Square
    {
        double phase;
        double inc;
    };

    explicit MetallicSquares(double sampleRate = 44100.0)
        : dcCut(kDCCutHz, sampleRate), sampleRate(sampleRate)
    {
    }

    void SetSamplerate(double sr)
    {
        sampleRate = sr;
        dcCut.R = DCCut::PoleFor(kDCCutHz, sr);
    }
    double Samplerate() const { return sampleRate; }

    // Frequency k of n equal-ratio steps from low to high, both included.
    // floatLog computes the exponent's log10 of the ratio in single precision.
    static double LogSpacedFrequency(double low, double high, int k, int n, bool floatLog = false);

    static int BoundedCount(int n) { return n > kMaxCount ? kMaxCount : n; }

    void Clear() { squares.clear(); }
    void Reserve(int n) { squares.reserve(n > 0 ? BoundedCount(n) : 0); }
    void Add(double freqHz, double phase) { squares.push_back({phase, freqHz / sampleRate}); }
    int Count() const { return int(squares.size()); }

    // One sample: +1 below the duty, -1 above, for each square, taken before the phases move.
    double Step(double duty)
    {
        double sum = 0.0;
        for (Square& s : squares) {
            sum += s.phase < duty ? 1.0 : -1.0;
            s.phase += s.inc;
            if (s.phase > 1.0) {
                s.phase -= 1.0;
            }
        }
        if (!squares.empty()) {
            sum *= 0.1;
        }
        return dcCut.Generate(sum);
    }

    // n samples of Step(duty) into out. The sums are whole numbers, exact in any order, so
    // the squares run over the whole block in groups, side by side (four to a register where
    // the processor has AVX2).
    void Step(double* out, int n, double duty);
    // Step(out, n, duty) in two halves, for a caller with several sets: Sums writes the
    // squares' sums, then CutDC(sets, outs, count, n) scales and DC-blocks outs[k] for
    // sets[k], k < count, the sets side by side so that their filters' recurrences overlap.
    void Sums(double* out, int n, double duty);
    static void CutDC(MetallicSquares* const* sets, double* const* outs, int count, int n);

    std::vector<Square> squares;
    DCCut dcCut;

private:
    double sampleRate;
};

} // namespace korvo::dsp
