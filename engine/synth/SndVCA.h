// Amplitude stage on a breakpoint envelope: scales a block by the envelope level, the
// envelope depth and a level, and fades a cut-short voice out over 40 ms along an S curve.
#pragma once

#include "engine/dsp/Tables.h"
#include "engine/synth/SndEnv.h"

class EnvParam;

class SndVCA : public SndObj
{
public:
    // Binds p and its list. An output stage (silentWhenEmpty) on an empty list is silent and
    // finished from Start on; any other stage treats an empty list as a constant 1.0.
    void SetParam(const EnvParam* p, bool silentWhenEmpty = false);
    void Start(bool unused = false);
    // Scales gBuffferSamples samples of buf in place.
    void Generate(double* buf, double lvl) { Generate(buf, gBuffferSamples, lvl); }
    void Generate(double* buf, int n, double lvl);
    void StartRelease() { m_env.StartRelease(); }
    // Starts (or restarts) the fade from full gain.
    void Truncate();
    bool IsOFF() const { return isOff; }
    bool IsSustain() const { return m_env.IsSustain(); }
    // An output stage on an empty list: it writes zeros and its envelope stands still.
    bool Silent() const { return silentWhenEmpty && m_env.IsEmpty(); }

    // The stage's state, held in the caller's locals over a run of samples without a service
    // point: every store into the buffer could otherwise alias the fields and force a reload
    // per sample. Begin takes it, End writes it back.
    struct Run
    {
        double lv, st, depth, lvl, fg, fp, fs;
        bool trunc, off;
        // One sample while not fading: the envelope gain moves on.
        double Steady(double x)
        {
            const double y = lv * depth * lvl * fg * x;
            lv += st;
            return y;
        }
        // One sample, fading or not.
        double Sample(double x)
        {
            if (!trunc) {
                return Steady(x);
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
        }
    };
    Run Begin(double lvl) const;
    void End(const Run& r);
    // The next sample: the envelope steps on, and at a service point the gain takes its new
    // step toward the service value (or the stage ends).
    void Tick(Run& r);
    // Of the next n samples, how many pass without a service point (SndEnv::QuietRun).
    int QuietRun(int n) const { return m_env.QuietRun(n); }
    void Skip(int n) { m_env.Skip(n); }

    const EnvParam* m_param = nullptr;
    SndEnv m_env;
    double step = 0.0;
    double level = 0.0;
    bool truncating = false;
    bool isOff = true;
    double fadeGain = 1.0;
    double fadePos = 0.0;
    double fadeStep = 0.0;
    bool silentWhenEmpty = false;

    // A fade (or a faded level) at or below this has ended.
    static constexpr double kOffLevel = 1e-05;
};
