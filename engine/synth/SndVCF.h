// The resonant low-pass filter of a partial: its cutoff follows the cutoff envelope around a
// base frequency, plus an offset from the note's velocity (gVCFCutoffOffset).
#pragma once

#include "engine/dsp/StateVariableLowPass.h"
#include "engine/synth/SndEnv.h"

class VCFParam;

constexpr int kVCFSlots = 16;
constexpr int kVCFPartials = 8;
constexpr int kVCFVelocities = 128;

// Cutoff offset in Hz per slot, partial and velocity.
extern float gVCFCutoffOffset[kVCFSlots][kVCFPartials][kVCFVelocities];

// Rebuilds row (slot, partial) from the depth; the third argument is not used.
void MakeVCFCutoffTablePartial(int slot, int partial, float ignored, float velocityDepth);
// The eight rows of a slot from gVoiceParam[slot].
void MakeVCFCutoffTableInst(int slot);
// All sixteen slots.
void MakeVCFCutoffTableAll();

class SndVCF : public SndObj
{
public:
    SndVCF();

    void SetParam(const VCFParam* p);
    void Start(int slot, int partial, int velocity);
    // Filters gBuffferSamples samples in place; a bypassed filter does nothing at all, not
    // even run its envelope.
    void Generate(double* buf) { Generate(buf, gBuffferSamples); }
    void Generate(double* buf, int n);
    void StartRelease() { m_env.StartRelease(); }
    bool IsSustain() const { return m_env.IsSustain(); }

    // Not bypassed.
    bool IsOn() const;

    // Filtering in pieces between service points, on the filter's state held in the caller's
    // locals: Begin takes it, End writes it back; Tick (between End and the next Begin) moves
    // the envelope one sample on and, at a service point, retargets the cutoff.
    korvo::dsp::StateVariableLowPass::Run Begin() const { return m_lpf.Begin(); }
    void End(const korvo::dsp::StateVariableLowPass::Run& r) { m_lpf.End(r); }
    void Tick();
    int QuietRun(int n) const { return m_env.QuietRun(n); }
    void Skip(int n) { m_env.Skip(n); }

    // The cutoff (Hz, at most maxCutoff) for an envelope value.
    double Cutoff(double envValue) const;

    const VCFParam* m_param = nullptr;
    SndEnv m_env;
    korvo::dsp::StateVariableLowPass m_lpf;
    double velocityOffset = 0.0;

private:
    void Service(double envValue);
};
