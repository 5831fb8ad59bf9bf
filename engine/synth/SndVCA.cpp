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
    for (int i = 0; i < n; ++i) {
        const double x = buf[i];
        if (m_env.IncCurSample()) {
            if (m_env.IsSustain()) {
                step = (m_env.GetServiceValue() - level) / gServiceInterval;
            } else if ((truncating && level < kOffLevel) || m_env.IsOFF()) {
                isOff = true;
                step = 0.0;
            } else if (!truncating) {
                step = (m_env.GetServiceValue() - level) / gServiceInterval;
            }
        }
        if (!truncating) {
            buf[i] = level * depth * lvl * fadeGain * x;
            level += step;
            m_env.SetCurrentLevel(level);
            continue;
        }
        double g;
        if (isOff) {
            g = fadeGain;
        } else {
            fadePos += fadeStep;
            g = korvo::dsp::TruncateGain(fadePos);
        }
        fadeGain = g;
        if (g <= kOffLevel) {
            truncating = false;
            isOff = true;
            fadeGain = 0.0;
            g = 0.0;
        }
        buf[i] = level * depth * lvl * g * x;
    }
}
