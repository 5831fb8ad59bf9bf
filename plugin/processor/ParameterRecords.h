// The seven records of a partial: oscillator, biquad (two per partial), low-pass filter,
// output amplitude, amplitude modulation and metallic-oscillator set.
#pragma once

#include "plugin/processor/ParamEnvelope.h"
#include "plugin/processor/ParamWaveShape.h"
#include "plugin/processor/ParamterNotify.h"

namespace korvo::plg {

// Every setter compares first and, when the value changed, stores it and posts the
// record's code; it returns whether it stored. The copy constructors copy deeply and keep
// the notifier. Callers hold the model lock exclusively around writes.

class ParameterOsc
{
public:
    explicit ParameterOsc(ParamterNotify* notify);
    ParameterOsc(const ParameterOsc& source);
    ParameterOsc& operator=(const ParameterOsc&) = delete;
    ~ParameterOsc();

    bool setType(int v);
    bool setBaseNoteNum(int v);
    bool setDuty(float v);
    bool setDetune(float v);
    bool setAmpEnvDepth(float v);
    bool setWaveShapeThru(bool v);

    ParamterNotify* mNotify;
    int mType = 1; // waveform 0..7, sine
    int mBaseNoteNum = 32;
    float mDuty = 0.5f;
    float mDetune = 0.0f;
    float mAmpEnvDepth = 1.0f;
    bool mWaveShapeThru = false;
    ParamEnvelope* mPitchEnv;   // owned
    ParamEnvelope* mAmpEnv;     // owned
    ParamWaveShape* mWaveShape; // owned
};

class ParameterBiquad
{
public:
    explicit ParameterBiquad(ParamterNotify* notify);
    ParameterBiquad(const ParameterBiquad& source) = default;
    ParameterBiquad& operator=(const ParameterBiquad&) = delete;

    bool setType(int v);
    bool setThru(bool v);
    // Ignores frequencies below 20 Hz and from 22000 Hz on (NaN and infinity too).
    bool setFreq(float v);
    bool setQual(float v);
    bool setGain(float v);
    bool setLevel(float v);

    // The gain a filter may be given, typed or read from a file.
    static constexpr float minGain = -100.0f; // dB
    static constexpr float maxGain = 100.0f;

    ParamterNotify* mNotify;
    int mType = 0; // BQF_TYPE 0..6
    bool mThru = false;
    float mFreq = 1000.0f;
    float mQual = 5.0f;
    float mGain = 0.0f;     // dB
    float mLevel = -100.0f; // dB
};

class ParameterVcf
{
public:
    explicit ParameterVcf(ParamterNotify* notify);
    ParameterVcf(const ParameterVcf& source);
    ParameterVcf& operator=(const ParameterVcf&) = delete;
    ~ParameterVcf();

    bool setThru(bool v);
    bool setCutoff(float v);
    bool setReso(float v);
    bool setEnvDepth(float v);
    bool setVeloEnvDepth(float v);

    ParamterNotify* mNotify;
    bool mThru = false;
    float mCutoff = 2000.0f;
    float mReso = 10.0f;
    float mEnvDepth = 1.0f;
    float mVeloEnvDepth = 0.7f;
    ParamEnvelope* mVcfEnv; // owned
};

class ParameterVca
{
public:
    explicit ParameterVca(ParamterNotify* notify);
    ParameterVca(const ParameterVca& source);
    ParameterVca& operator=(const ParameterVca&) = delete;
    ~ParameterVca();

    ParamterNotify* mNotify;
    ParamEnvelope* mVcaEnv; // owned
};

class ParameterAmpMod
{
public:
    explicit ParameterAmpMod(ParamterNotify* notify);
    ParameterAmpMod(const ParameterAmpMod& source) = default;
    ParameterAmpMod& operator=(const ParameterAmpMod&) = delete;

    bool setDest(int v);
    bool setOffset(float v);

    ParamterNotify* mNotify;
    int mDest = 0; // 0 none, k: partial k+1 modulates partial 1
    float mOffset = 0.0f;
};

class ParameterMetallic
{
public:
    explicit ParameterMetallic(ParamterNotify* notify);
    ParameterMetallic(const ParameterMetallic& source) = default;
    ParameterMetallic& operator=(const ParameterMetallic&) = delete;

    bool setThru(bool v);
    bool setFreqencyH(float v);
    bool setFreqencyL(float v);
    bool setNum(int v);
    bool setDuty(float v);
    bool setKorvoSet(bool v);

    ParamterNotify* mNotify;
    bool m_bThru = false;
    float m_freqencyH = 1000.0f;
    float m_freqencyL = 100.0f;
    int m_num = 1;
    float m_duty = 0.0f;
    bool m_bKorvoSet = false;
};

} // namespace korvo::plg
