// Resonant low-pass of a partial: the shared state-variable filter with its cutoff following
// the filter envelope around the base cutoff, plus the note's velocity offset.
#pragma once

#include "engine/dsp/StateVariableLowPass.h"
#include "plugin/processor/engine/SndEnv.h"
#include "plugin/processor/engine/SndParam.h"

#include <cmath>

namespace korvo::plg {

class SndVCF
{
public:
    void SetSamplerate(double rate);
    // Binds the partial's copy (owned by the partial); Start starts the envelope player.
    void SetParam(const SndPartialParam* p);
    // Note start: memories cleared, velocity offset of this note, first coefficients.
    void Start(int velocity);
    void Generate(double* buf, int frames);
    // One sample; bypassed (envelope included) when the record says so.
    double Process(double x)
    {
        if (m_param->mVcfThru)
            return x;
        Tick();
        return m_filter.Process(x);
    }
    // The work of a sample before the filter runs it: the envelope one sample on and, on a
    // tick, the filter's new target. Not while bypassed.
    void Tick()
    {
        if (m_env.IncCurSample())
            Service();
    }

    // Process over a block, as n calls of Process give it.
    void Process(double* buf, int n);

    // Between the envelope's ticks the filter runs on copies of its state in the caller's
    // locals: Begin takes them, End writes them back and moves the envelope over n samples.
    using Run = korvo::dsp::StateVariableLowPass::Run;
    bool IsThru() const { return m_param->mVcfThru; }
    int QuietRun(int n) const { return m_env.QuietRun(n); }
    Run Begin() const { return m_filter.Begin(); }
    void End(const Run& r, int n)
    {
        m_filter.End(r);
        m_env.Skip(n);
    }
    void Skip(int n) { m_env.Skip(n); }

    double VelocityOffset() const { return m_velocityOffset; }
    const korvo::dsp::StateVariableLowPass& Filter() const { return m_filter; }

private:
    // Cutoff for an envelope value: base cutoff scaled by depth, plus the offset; a
    // non-finite result stands at the top limit.
    double Cutoff(double envValue) const;
    void Service();

    const SndPartialParam* m_param = nullptr;
    SndEnv m_env;
    korvo::dsp::StateVariableLowPass m_filter;
    double m_velocityOffset = 0.0;
    double m_reso = 0.0;
    // The envelope value of the last tick and its cutoff.
    double m_serviceEnv = NAN;
    double m_serviceCutoff = 0.0;
    double m_rate = 44100.0;
};

} // namespace korvo::plg
