// One of the eight partials of a voice: oscillator, oscillator amplitude, two biquads and a
// wave-shaping curve in serial or parallel routing, low-pass filter and output amplitude,
// rendered into a block buffer its voice hands it.
#pragma once

#include "engine/synth/SndBiquad.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndOsc.h"
#include "engine/synth/SndVCA.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/SndWaveShaping.h"

class PartialParam;

class SndPartial : public SndObj
{
public:
    SndPartial() = default;
    SndPartial(const SndPartial&) = delete;
    SndPartial& operator=(const SndPartial&) = delete;

    void SetIndex(int k) { index = k; }
    int GetIndex() const { return index; }

    // Binds p (a partial of the voice's instrument, which outlives the partial) and, unless it
    // is NOP, rebuilds the slot's velocity-to-cutoff row for this partial and binds every
    // unit. `curve` is the transfer curve fitted from p's, read when p switches it in.
    void SetParam(int slot, const PartialParam* p, const SndWaveShaping* curve,
                  const SndEnv* started = nullptr);
    // The partial's envelopes: pitch, oscillator amplitude, cutoff, output amplitude.
    static constexpr int kEnvelopes = 4;
    // Binds envelopes[] to p's four lists and starts them as the units start theirs: what
    // SetParam's `started` points to, whose results the units' starts then take over.
    static void StartEnvelopes(const PartialParam& p, SndEnv* envelopes);
    void Start(int slot, int velocity);
    // Renders gBuffferSamples samples into buf (room for gMaxBuffferSamples); nothing for a
    // NOP partial, whose buffer is never read.
    void Generate(double* buf);
    // Renders parts[k] into bufs[k] for k < count, as parts[k]->Generate(bufs[k]) would: the
    // oscillators of all first, the table oscillators side by side (SndOsc::GenerateGroup),
    // then the chains; partials whose chains run alike go side by side (two or four samples
    // per instruction).
    static void GenerateGroup(SndPartial* const* parts, double* const* bufs, int count);
    void StartRelease();
    void Truncate();
    bool IsOFF() const { return isOff; }
    bool IsSustain() const;
    // The block buffers belong to the render pass, not to the partial: nothing to re-size.
    void ChangeBuffSize() {}

    bool IsNop() const;

    // The chain's state over a run of samples, and how a block runs (defined with the
    // render loops).
    struct Chain;
    struct Plan;

private:
    static constexpr int kMaxGroup = 32;
    Plan MakePlan() const;
    Chain BeginChain() const;
    int QuietRun(int m, const Plan& plan) const;
    void SkipUnits(int q, const Plan& plan);
    void TickUnits(Chain& c, const Plan& plan);
    void EndChain(const Chain& c, const Plan& plan);
    // The chains of parts[0, N), side by side, over the oscillators' samples in bufs.
    template <int N>
    static void Drive(SndPartial* const* parts, double* const* bufs, const Plan& plan);

    int index = 0;
    const PartialParam* m_param = nullptr;
    SndOsc m_osc;
    SndVCA m_oscVca;
    SndVCF m_vcf;
    const SndWaveShaping* m_curve = nullptr;
    SndBiquad m_biquad1;
    SndBiquad m_biquad2;
    SndVCA m_vca;
    bool isOff = true;
};
