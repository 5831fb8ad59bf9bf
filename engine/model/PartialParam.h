// One partial of an instrument and its sub-records: metallic set, envelopes, wave-shaping
// curve, biquads, low-pass filter and output amplitude. Field names are file element names.
//
// Copying follows one rule throughout: a copy constructor constructs the defaults, then
// assigns. Assignment copies the values but never an identifier (m_id), the metallic bypass
// m_bThru, or the display and undo fields of the breakpoint lists.
#pragma once

#include "engine/model/ControlPointList.h"
#include "engine/model/ParameterTypes.h"

// The square-oscillator cluster of a partial.
class MetallicParam
{
public:
    MetallicParam() = default;
    MetallicParam(const MetallicParam& src) : MetallicParam() { *this = src; }
    MetallicParam& operator=(const MetallicParam& src); // all but m_bThru

    signed char m_bThru = 1; // saved and loaded, not copied; the sounding path ignores it
    double m_freqencyH = 1202;
    double m_freqencyL = 400.0;
    int m_num = 6;
    double m_duty = 0.5;
    bool m_bKorvoSet = false; // fixed six-frequency set; cleared by saving and loading
};

// A breakpoint envelope (time in seconds on x) and its depth.
class EnvParam : public ParameterBase
{
public:
    EnvParam() : ParameterBase(12) {}
    EnvParam(const EnvParam& src) : EnvParam() { *this = src; }
    EnvParam& operator=(const EnvParam& src); // list and depth, not m_id

    ControlPointList m_controlPoints;
    double m_envDepth = 1.0;
};

// The wave-shaping transfer curve: points with x (m_x) and y in -1..1.
class WaveShapingParam
{
public:
    WaveShapingParam() = default;
    WaveShapingParam(const WaveShapingParam& src) : WaveShapingParam() { *this = src; }
    WaveShapingParam& operator=(const WaveShapingParam& src);

    ControlPointList m_controlPoints;
    double m_level = 1.0;
    bool m_bThru = true;
};

// One biquad; every field is copied.
class BiquadParam
{
public:
    BiquadParam();

    BQF_TYPE m_type = BQF_LPF;
    double m_fs; // a double here, unlike VCFParam::m_fs
    double m_freq = 1000.0;
    double m_gain = 1.0;
    double m_q = static_cast<double>(0.707f); // the single-precision constant, widened
    bool m_bThru = true;
};

// The resonant low-pass filter of a partial with its cutoff envelope.
class VCFParam
{
public:
    VCFParam();
    VCFParam(const VCFParam& src) : VCFParam() { *this = src; }
    VCFParam& operator=(const VCFParam& src);

    double m_fc = 1000.0;
    int m_fs; // an int here, unlike BiquadParam::m_fs
    double m_resonance = 1.5;
    bool m_bThru = true;
    double m_offsetFreq = 100.0;
    EnvParam m_VCFFcEnv;
    double m_velocityDepth = 0.0;
};

// The output amplitude envelope of a partial.
class VCAParam
{
public:
    VCAParam() = default;
    VCAParam(const VCAParam& src) : VCAParam() { *this = src; }
    VCAParam& operator=(const VCAParam& src);

    EnvParam m_envParam;
};

class PartialParam : public ParameterBase
{
public:
    PartialParam();
    PartialParam(const PartialParam& src) : PartialParam() { *this = src; }
    PartialParam& operator=(const PartialParam& src);

    int gNoteNo = 60; // base MIDI note of the oscillator (named like the global note table)
    double m_detune = 0.0;
    WAVE_TYPE m_type = SAW;
    int m_metallicNo = 0;
    double m_duty = 0.5;
    double m_InitPhase = 0.0;
    MetallicParam m_metallic;
    EnvParam m_pitchEnv; // depth 0.0 by default, the only such envelope
    EnvParam m_oscVcaParam;
    WaveShapingParam m_waveShaping;
    FilterConnection m_filterConnection = FC_SERIAL;
    double m_biquadLevel1 = 1.0;
    double m_biquadLevel2 = 1.0;
    BiquadParam m_biquad1;
    BiquadParam m_biquad2;
    VCFParam m_vcfParam;
    VCAParam m_vcaParam;
    double m_partialLevel = 0.0;
    double m_amdModDCOffset = 0.0;
    AMP_MOD m_ampModSource = AMP_MOD_NONE;
    char m_bMute = 0; // copied with the instrument, never saved
};
