#include "plugin/processor/engine/SndVCF.h"

#include "engine/dsp/Tables.h"
#include "plugin/processor/engine/SndObj.h"

#include <cmath>

namespace korvo::plg {

using korvo::dsp::StateVariableLowPass;

void SndVCF::SetSamplerate(double rate)
{
    m_rate = rate;
    m_env.SetSamplerate(rate);
    m_filter.SetSamplerate(rate);
}

void SndVCF::SetParam(const SndPartialParam* p)
{
    m_param = p;
    m_env.SetParam(&p->mVcfEnv);
    m_env.SetDecibel(false);
    m_env.SetFollowByFactor(true);
}

double SndVCF::Cutoff(double envValue) const
{
    const double c = m_param->mCutoff;
    const double e = SndObj::Finite(m_param->mEnvDepth, 0.0);
    const double cutoff = c * (e * (envValue - 1.0) + 1.0) + m_velocityOffset;
    if (!std::isfinite(cutoff))
        return m_filter.maxCutoff;
    return m_filter.LimitCutoff(cutoff);
}

void SndVCF::Service()
{
    // The copied parameters stay as they are for the note: a held envelope value gives the
    // cutoff of the last tick (NaN never matches).
    const double env = m_env.Value();
    if (!(env == m_serviceEnv)) {
        m_serviceEnv = env;
        m_serviceCutoff = Cutoff(env);
    }
    m_filter.Service(m_serviceCutoff, m_reso);
}

void SndVCF::Start(int velocity)
{
    m_filter.Reset();
    m_env.Start();
    // Only this note's entry of the offset row is computed, so notes on other threads or of
    // other engines share nothing.
    m_velocityOffset =
        korvo::dsp::VelocityCutoffOffset(SndObj::Finite(m_param->mVeloEnvDepth, 0.0), velocity);
    m_filter.Begin(Cutoff(m_env.StartValue()));
    m_reso = SndObj::Finite(m_param->mReso, 0.0);
    m_serviceEnv = NAN;
    Service();
}

void SndVCF::Generate(double* buf, int frames)
{
    Process(buf, frames);
}

void SndVCF::Process(double* buf, int n)
{
    if (m_param->mVcfThru)
        return;
    int i = 0;
    while (i < n) {
        const int run = m_env.QuietRun(n - i);
        m_env.Skip(run);
        m_filter.Process(buf + i, run);
        i += run;
        if (i < n) {
            buf[i] = Process(buf[i]); // the tick's sample: new target first
            ++i;
        }
    }
}

} // namespace korvo::plg
