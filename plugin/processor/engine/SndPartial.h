// One partial of a sounding voice: oscillator, oscillator amplifier, two biquads and the
// wave-shape curve in series or parallel, the resonant low-pass and the output amplifier,
// rendered into a block buffer of doubles.
#pragma once

#include "plugin/processor/engine/SndBiquad.h"
#include "plugin/processor/engine/SndOsc.h"
#include "plugin/processor/engine/SndParam.h"
#include "plugin/processor/engine/SndVCA.h"
#include "plugin/processor/engine/SndVCF.h"
#include "plugin/processor/engine/SndWaveShaping.h"

#include <memory>

namespace korvo::plg {

// Whether this processor (and build) has the four-lane paths (AVX2).
bool HasFourLanes();
// Whether it has the eight-lane paths (AVX-512 F and DQ).
bool HasEightLanes();

class SndPartial
{
public:
    SndPartial() = default;
    SndPartial(const SndPartial&) = delete;
    SndPartial& operator=(const SndPartial&) = delete;

    // The engine's noise and metallic phase generator; both outlive the partial.
    void SetShared(korvo::dsp::XorShiftNoise* noise, SndRandom* random);
    // A zeroed block buffer of n doubles (the one held, when it has that size).
    void ChangeBuffSize(int n);
    // Writes the rate into every unit; recomputes the DC cut and the biquad coefficients.
    void SetSamplerate(double rate);
    // Copies the partial's parameters at note start (the caller holds the model lock, shared).
    void SetParam(int inst, const ParameterPartial& p, int blockLength);
    // Where the transfer table fitted for this partial's instrument is kept between notes (set
    // before Start; null: fit at every start). Owned by the engine, under its start lock.
    void SetFitted(SndWaveShaping::Fitted* fitted) { m_fitted = fitted; }
    void Start(int inst, int velocity);
    // frames samples (at most the block length) into the block buffer.
    void Generate(int frames);
    // a.Generate(frames) and b.Generate(frames); the two chains side by side (two samples per
    // instruction) when they run alike.
    static void GeneratePair(SndPartial& a, SndPartial& b, int frames);
    // GeneratePair for parts[0, 1] and parts[2, 3]; where the processor can (AVX2), the
    // table oscillators of the four side by side, and the four chains when they run alike.
    static void GenerateFour(SndPartial* const* parts, int frames);
    // GenerateFour for parts[0, 4) and parts[4, 8); where the processor can (AVX-512), the
    // eight chains side by side when they run alike.
    static void GenerateEight(SndPartial* const* parts, int frames);
    // The output amplifier's fade.
    void Truncate() { m_vca.Truncate(); }

    bool IsOFF() const { return m_off; }
    const double* Buffer() const { return m_buffer.get(); }
    int BufferSize() const { return m_bufferSize; }
    const SndPartialParam& Param() const { return m_param; }

    int m_index = 0; // partial 0..7 of its voice

    // What a partial holds on the heap (its point lists, block buffer and metallic set), taken
    // from a partial that has ended and given to the fresh one built in its place, so that
    // the next note's copies fill room already there.
    struct Room
    {
        SndPartialParam param;
        std::unique_ptr<double[]> buffer;
        int bufferSize = 0;
        std::vector<korvo::dsp::MetallicSquares::Square> squares;
    };
    Room TakeRoom();
    void AdoptRoom(Room&& room);

    // Everything of the chain after the oscillator, held in locals over a run of samples.
    struct Chain
    {
        SndVCA::Run oscAmp;
        korvo::dsp::Biquad::Run bq1;
        korvo::dsp::Biquad::Run bq2;
        const double* curveTable;
        const SndWaveShaping* curve;
        double level1;
        double level2;
        korvo::dsp::StateVariableLowPass::Run lowPass;
        SndVCA::Run outAmp;
    };

private:
    // Waveform 0, a waveform outside 0..7 and an empty amplitude envelope render silence.
    bool IsSilent() const;

    // How a block runs (defined with the render loops).
    struct Plan;
    // Levels followed for a block; false (and a silent buffer) for a silent partial.
    bool Begin(int frames);
    Plan MakePlan() const;
    static bool Alike(SndPartial* const* parts, int n, Plan& plan);
    Chain BeginChain() const;
    int QuietRun(int n, const Plan& plan) const;
    void SkipUnits(int n, const Plan& plan);
    void TickUnits(Chain& c, const Plan& plan);
    void EndChain(const Chain& c, const Plan& plan);
    template <int N> static void Drive(SndPartial* const* parts, const Plan& plan, int frames);
    // The chains of parts[0, 1] after their oscillators: side by side when they run alike.
    static void DriveTwo(SndPartial* const* parts, int frames);
    // The chains of parts[0, 4) after their oscillators: four, or two and two, side by side
    // where they run alike.
    static void DriveFour(SndPartial* const* parts, int frames);
    static int SharedFrames(SndPartial* const* parts, int n, int frames);
    // The sources of parts[0, n) (n of 4 or 8, where HasFourLanes() holds): the table
    // oscillators four side by side, then the others in partial order; levels followed.
    static void Sources(SndPartial* const* parts, int n, int frames);

    SndPartialParam m_param;
    SndOsc m_osc;
    SndVCA m_oscVca;
    SndVCF m_vcf;
    SndWaveShaping m_waveShaping;
    SndBiquad m_biquad1;
    SndBiquad m_biquad2;
    SndVCA m_vca;
    bool m_off = true;
    SndWaveShaping::Fitted* m_fitted = nullptr;
    std::unique_ptr<double[]> m_buffer;
    int m_bufferSize = 0;
    double m_level1Cur = 1.0, m_level1Target = 1.0;
    double m_level2Cur = 1.0, m_level2Target = 1.0;
    double m_ampEnvDepth = 1.0;
    double m_outLevel = 0.0;
};

} // namespace korvo::plg
