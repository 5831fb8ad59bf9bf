// The metallic source of a partial: n squares log-spaced between two frequencies, or the
// fixed six-frequency set, summed, scaled by 0.1 and DC-blocked at 100 Hz.
#pragma once

#include "engine/dsp/MetallicSquares.h"
#include "engine/synth/SndObj.h"

class MetallicParam;

class MetallicOsc : public SndObj
{
public:
    MetallicOsc();

    // Binds p and builds the oscillators (Init). A set that will not sound (its partial plays
    // another waveform) is not built: its phases are only drawn, so that the sets built after
    // it get the phases they would get anyway.
    void SetParam(const MetallicParam* p, bool sounds = true);
    // Builds the oscillators. Phases of a log-spaced set are drawn from rand(); counts above
    // MetallicSquares::kMaxCount render as that many, 0 or less as silence.
    void Init();
    void InitKorvoSet();
    // How many phases a set's building draws from rand().
    static int PhaseDraws(const MetallicParam* p);
    double GenerateSample();
    // n samples, as n calls of GenerateSample give them.
    void Generate(double* out, int n);
    // Generate in two halves, for a caller with several oscillators: the squares' sums here,
    // then MetallicSquares::CutDC over the oscillators' m_squares.
    void GenerateSums(double* out, int n);

    int count = 0; // oscillators in use (6 for the fixed set)
    static constexpr const double* m_korvoSet = korvo::dsp::MetallicSquares::kKorvoSet;
    const MetallicParam* m_param = nullptr;
    korvo::dsp::MetallicSquares m_squares;
};
