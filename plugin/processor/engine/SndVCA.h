// Amplifier of a partial: scales a block by its envelope (always in dB), a followed level
// and the 40 ms truncation fade; reports off when its envelope has ended or the fade is done.
#pragma once

#include "engine/dsp/Tables.h"
#include "plugin/processor/engine/SndEnv.h"
#include "plugin/processor/engine/SndObj.h"

#include <cstdint>
#include <vector>

namespace korvo::plg {

class SndVCA
{
public:
    void SetSamplerate(double rate);
    // Binds the envelope copy (owned by the caller) and starts the player.
    void SetParam(const std::vector<SndEnvPoint>* env);
    // Note start: gain at the envelope's start value, level current and target = level.
    void Start(double level);
    void Generate(double* buffer, double level, int frames);
    // Per-sample form of Generate: the level to follow, then one sample at a time.
    void SetLevel(double level) { m_levelTarget = level; }
    double Process(double x)
    {
        m_levelCur = SndObj::Follow(m_levelCur, m_levelTarget);
        ++m_counter;
        if (m_env.IncCurSample()) {
            if ((m_truncating && m_envGain < 1e-5) || m_env.IsFinished()) {
                m_off = true;
                m_step = 0.0;
            } else if (!m_truncating) {
                m_step = (m_env.Value() - m_envGain) / SndObj::kServiceInterval;
            }
        }
        if (!m_truncating) {
            x *= m_envGain * m_levelCur * m_fadeGain;
            m_envGain += m_step;
            return x;
        }
        if (!m_off) {
            m_fadePos += m_fadeStep;
            m_fadeGain = korvo::dsp::TruncateGain(m_fadePos);
            if (m_fadeGain <= 1e-5) {
                m_fadeGain = 0.0;
                m_truncating = false;
                m_off = true;
            }
        }
        // The envelope gain stands still while the fade runs.
        return x * m_envGain * m_levelCur * m_fadeGain;
    }
    // Starts (or restarts at full gain) the fade.
    void Truncate();

    bool IsOff() const { return m_off; }
    bool IsTruncating() const { return m_truncating; }
    double FadeGain() const { return m_fadeGain; }

private:
    SndEnv m_env;
    double m_step = 0.0;
    double m_envGain = 0.0;
    std::int64_t m_counter = 0;
    bool m_truncating = false;
    bool m_off = false;
    double m_fadeGain = 1.0;
    double m_fadePos = 0.0;
    double m_fadeStep = 256.0 / (0.04 * 44100.0);
    double m_levelCur = 0.0;
    double m_levelTarget = 0.0;
    double m_rate = 44100.0;
};

} // namespace korvo::plg
