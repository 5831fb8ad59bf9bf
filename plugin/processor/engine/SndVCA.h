// Amplifier of a partial: scales a block by its envelope (always in dB), a followed level
// and the 40 ms truncation fade; reports off when its envelope has ended or the fade is done.
#pragma once

#include "engine/dsp/Tables.h"
#include "plugin/processor/engine/SndEnv.h"
#include "plugin/processor/engine/SndObj.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace korvo::plg {

class SndVCA
{
public:
    void SetSamplerate(double rate);
    // Binds the envelope copy (owned by the caller); Start starts the player.
    void SetParam(const std::vector<SndEnvPoint>* env);
    // Note start: gain at the envelope's start value, level current and target = level.
    void Start(double level);
    void Generate(double* buffer, double level, int frames);
    // Per-sample form of Generate: the level to follow, then one sample at a time.
    void SetLevel(double level) { m_levelTarget = level; }

    // The per-sample work between the envelope's ticks, on copies of the state kept in the
    // caller's locals: Begin takes them, End writes them back and moves on n samples.
    struct Run
    {
        double levelCur, levelTarget, envGain, step, fadeGain, fadePos, fadeStep;
        bool truncating, off;
        // One sample that is not a tick.
        double Process(double x)
        {
            levelCur = SndObj::Follow(levelCur, levelTarget);
            return Apply(x);
        }
        // Process while Steady() holds: the level stays where it is and the fade gain is 1.
        double Steady(double x)
        {
            x *= envGain * levelCur;
            envGain += step;
            return x;
        }
        // The sample's gain, once the level has moved and any tick is done.
        double Apply(double x)
        {
            if (!truncating) {
                x *= envGain * levelCur * fadeGain;
                envGain += step;
                return x;
            }
            if (!off) {
                fadePos += fadeStep;
                fadeGain = korvo::dsp::TruncateGain(fadePos);
                if (fadeGain <= 1e-5) {
                    fadeGain = 0.0;
                    truncating = false;
                    off = true;
                }
            }
            // The envelope gain stands still while the fade runs.
            return x * envGain * levelCur * fadeGain;
        }
    };
    // The work of a sample before its gain: the envelope one sample on and, on a tick, the
    // new step (or the end), on the run's state.
    void Tick(Run& r)
    {
        ++m_counter;
        if (m_env.IncCurSample()) {
            if ((r.truncating && r.envGain < 1e-5) || m_env.IsFinished()) {
                r.off = true;
                r.step = 0.0;
            } else if (!r.truncating) {
                r.step = (m_env.Value() - r.envGain) / SndObj::kServiceInterval;
            }
        }
    }
    double Process(double x)
    {
        Run r = Begin();
        Tick(r);
        x = r.Process(x);
        End(r, 0);
        return x;
    }
    // Process over a block, as n calls of Process give it.
    void Process(double* buf, int n);
    int QuietRun(int n) const { return m_env.QuietRun(n); }
    Run Begin() const
    {
        return {m_levelCur, m_levelTarget, m_envGain,    m_step, m_fadeGain,
                m_fadePos,  m_fadeStep,    m_truncating, m_off};
    }
    void End(const Run& r, int n)
    {
        m_levelCur = r.levelCur;
        m_envGain = r.envGain;
        m_step = r.step;
        m_fadeGain = r.fadeGain;
        m_fadePos = r.fadePos;
        m_truncating = r.truncating;
        m_off = r.off;
        Skip(n);
    }
    // Moves the envelope over n samples none of which is a tick.
    void Skip(int n)
    {
        m_counter += n;
        m_env.Skip(n);
    }
    // No fade running or done and the level on its target: Run::Steady serves for Process
    // until the next Truncate.
    bool Steady() const
    {
        return !m_truncating && m_fadeGain == 1.0 && std::isfinite(m_levelCur) &&
               m_levelCur == m_levelTarget;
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
