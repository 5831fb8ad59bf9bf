#include "engine/synth/SndVCA.h"

#include "engine/dsp/Tables.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"

namespace {
constexpr double kFadeSeconds = 0.04;
constexpr double kOffLevel = 1e-05;
} // namespace

void SndVCA::SetParam(EnvParam* p, bool silentIfEmpty)
{
    m_param = p;
    silentWhenEmpty = silentIfEmpty;
    m_env.SetParam(p ? &p->m_controlPoints : nullptr);
}

void SndVCA::Start(bool)
{
    m_env.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
    level = m_env.FirstValue();
    step = (m_env.GetServiceValue() - level) / gServiceInterval;
    truncating = false;
    isOff = false;
    fadeStep = 256.0 / (kFadeSeconds * gSamplerate);
    if (silent()) {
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

void SndVCA::Generate(double* buf, int n, double lvl)
{
    if (silent()) {
        for (int i = 0; i < n; ++i) {
            buf[i] = 0.0;
        }
        isOff = true;
        return;
    }
    const double depth = m_param ? m_param->m_envDepth : 1.0;
    // The stage's fields live in locals for the block: every store into buf could otherwise
    // alias them and force a reload per sample. Nothing else touches them during a block.
    double lv = level;
    double st = step;
    double fg = fadeGain;
    double fp = fadePos;
    const double fs = fadeStep;
    bool trunc = truncating;
    bool off = isOff;
    // One sample, after any service: the envelope gain moves on, or the fade does.
    auto sample = [&](double x) {
        if (!trunc) {
            const double y = lv * depth * lvl * fg * x;
            lv += st;
            m_env.SetCurrentLevel(lv);
            return y;
        }
        double g;
        if (off) {
            g = fg;
        } else {
            fp += fs;
            g = korvo::dsp::TruncateGain(fp);
        }
        fg = g;
        if (g <= kOffLevel) {
            trunc = false;
            off = true;
            fg = 0.0;
            g = 0.0;
        }
        return lv * depth * lvl * g * x;
    };
    int i = 0;
    while (i < n) {
        // Samples up to the next service point; Truncate never comes within a block, so a
        // run that starts without the fade runs without it to its end.
        const int run = m_env.QuietRun(n - i);
        const int end = i + run;
        if (!trunc) {
            for (; i < end; ++i) {
                buf[i] = lv * depth * lvl * fg * buf[i];
                lv += st;
            }
            if (run > 0) {
                m_env.SetCurrentLevel(lv);
            }
        }
        for (; i < end; ++i) {
            buf[i] = sample(buf[i]);
        }
        m_env.Skip(run);
        if (i == n) {
            break;
        }
        // The service point's sample.
        m_env.IncCurSample();
        if (m_env.IsSustain()) {
            st = (m_env.GetServiceValue() - lv) / gServiceInterval;
        } else if ((trunc && lv < kOffLevel) || m_env.IsOFF()) {
            off = true;
            st = 0.0;
        } else if (!trunc) {
            st = (m_env.GetServiceValue() - lv) / gServiceInterval;
        }
        buf[i] = sample(buf[i]);
        ++i;
    }
    level = lv;
    step = st;
    fadeGain = fg;
    fadePos = fp;
    truncating = trunc;
    isOff = off;
}
