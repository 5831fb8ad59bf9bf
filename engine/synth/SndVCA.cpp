#include "engine/synth/SndVCA.h"

#include "engine/dsp/Tables.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"

namespace {
constexpr double kFadeSeconds = 0.04;
} // namespace

void SndVCA::SetParam(const EnvParam* p, bool silentIfEmpty)
{
    m_param = p;
    silentWhenEmpty = silentIfEmpty;
    m_env.geometric = true;
    m_env.Bind(p ? &p->m_controlPoints : nullptr); // started by Start
}

void SndVCA::Start(bool)
{
    m_env.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
    level = m_env.FirstValue();
    step = PerServiceSample(m_env.GetServiceValue() - level);
    truncating = false;
    isOff = false;
    fadeStep = 256.0 / (kFadeSeconds * gSamplerate);
    if (Silent()) {
        level = 0.0;
        step = 0.0;
        isOff = true;
    }
}

void SndVCA::Truncate()
{
    truncating = true;
    fadeGain = 1.0;
    fadePos = 0.0;
}

SndVCA::Run SndVCA::Begin(double lvl) const
{
    const double depth = m_param ? m_param->m_envDepth : 1.0;
    return {level, step, depth, lvl, fadeGain, fadePos, fadeStep, truncating, isOff};
}

void SndVCA::End(const Run& r)
{
    level = r.lv;
    step = r.st;
    fadeGain = r.fg;
    fadePos = r.fp;
    truncating = r.trunc;
    isOff = r.off;
    // The level does not move while fading.
    if (!r.trunc) {
        m_env.SetCurrentLevel(r.lv);
    }
}

void SndVCA::Tick(Run& r)
{
    // The envelope's release reads the level reached so far.
    if (!r.trunc) {
        m_env.SetCurrentLevel(r.lv);
    }
    if (!m_env.IncCurSample()) {
        return;
    }
    if (m_env.IsSustain()) {
        r.st = PerServiceSample(m_env.GetServiceValue() - r.lv);
    } else if ((r.trunc && r.lv < kOffLevel) || m_env.IsOFF()) {
        r.off = true;
        r.st = 0.0;
    } else if (!r.trunc) {
        r.st = PerServiceSample(m_env.GetServiceValue() - r.lv);
    }
}

void SndVCA::Generate(double* buf, int n, double lvl)
{
    if (Silent()) {
        for (int i = 0; i < n; ++i) {
            buf[i] = 0.0;
        }
        isOff = true;
        return;
    }
    Run r = Begin(lvl);
    int i = 0;
    while (i < n) {
        // Samples up to the next service point; Truncate never comes within a block, so a
        // run that starts without the fade runs without it to its end.
        const int run = m_env.QuietRun(n - i);
        const int end = i + run;
        if (!r.trunc) {
            for (; i < end; ++i) {
                buf[i] = r.Steady(buf[i]);
            }
        }
        for (; i < end; ++i) {
            buf[i] = r.Sample(buf[i]);
        }
        m_env.Skip(run);
        if (i == n) {
            break;
        }
        // The service point's sample.
        Tick(r);
        buf[i] = r.Sample(buf[i]);
        ++i;
    }
    End(r);
}
