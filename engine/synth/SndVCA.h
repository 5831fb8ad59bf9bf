// Amplitude stage on a breakpoint envelope: scales a block by the envelope level, the
// envelope depth and a level, and fades a cut-short voice out over 40 ms along an S curve.
#pragma once

#include "engine/synth/SndEnv.h"

class EnvParam;

class SndVCA : public SndObj
{
public:
    // Binds p and its list. An output stage (silentWhenEmpty) on an empty list is silent and
    // finished from Start on; any other stage treats an empty list as a constant 1.0.
    void SetParam(EnvParam* p, bool silentWhenEmpty = false);
    void Start(bool unused = false);
    // Scales gBuffferSamples samples of buf in place.
    void Generate(double* buf, double lvl) { Generate(buf, gBuffferSamples, lvl); }
    void Generate(double* buf, int n, double lvl);
    void StartRelease() { m_env.StartRelease(); }
    // Starts (or restarts) the fade from full gain.
    void Truncate();
    bool IsOFF() const { return isOff; }
    bool IsSustain() const { return m_env.IsSustain(); }

    EnvParam* m_param = nullptr;
    SndEnv m_env;
    double step = 0.0;
    double level = 0.0;
    bool truncating = false;
    bool isOff = true;
    double fadeGain = 1.0;
    double fadePos = 0.0;
    double fadeStep = 0.0;
    bool silentWhenEmpty = false;

private:
    bool silent() const { return silentWhenEmpty && m_env.IsEmpty(); }
};
