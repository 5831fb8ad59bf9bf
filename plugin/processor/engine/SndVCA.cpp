/*
 * Moves the amplifier's state through blocks. Start seeds the envelope gain and its step, and
 * Truncate arms the fade. Process splits each block at the envelope's ticks: quiet stretches run
 * on a Run copy, and each tick's sample goes through the single-sample Process.
 */
#include "plugin/processor/engine/SndVCA.h"

#include "plugin/processor/engine/SndObj.h"

namespace korvo::plg {

void SndVCA::SetSamplerate(double rate)
{
    m_rate = rate;
    m_env.SetSamplerate(rate);
}

void SndVCA::SetParam(const std::vector<SndEnvPoint>* env)
{
    m_env.SetParam(env);
    m_env.SetDecibel(true);
    m_env.SetFollowByFactor(true);
}

void SndVCA::Start(double level)
{
    m_env.Start();
    m_envGain = m_env.StartValue();
    m_step = (m_env.Value() - m_env.StartValue()) / SndObj::kServiceInterval;
    m_truncating = false;
    m_off = false;
    // At 44100 Hz the step is 256 / 1764 ≈ 0.145, so fadePos reaches 256 after 1764 samples, which
    // is 40 ms.
    m_fadeStep = 256.0 / (0.04 * m_rate);
    m_levelCur = m_levelTarget = level;
}

void SndVCA::Truncate()
{
    m_truncating = true;
    m_fadeGain = 1.0;
    m_fadePos = 0.0;
}

void SndVCA::Generate(double* buffer, double level, int frames)
{
    SetLevel(level);
    Process(buffer, frames);
}

void SndVCA::Process(double* buf, int n)
{
    int i = 0;
    while (i < n) {
        const int run = QuietRun(n - i);
        Run r = Begin();
        for (int j = 0; j < run; ++j)
            buf[i + j] = r.Process(buf[i + j]);
        End(r, run);
        i += run;
        if (i < n) {
            buf[i] = Process(buf[i]); // the tick's sample
            ++i;
        }
    }
}

} // namespace korvo::plg
