/*
 * Defines the field-by-field copy assignments of the partial records, and the constructors that
 * take the kit sample rate. Each assignment copies values only and leaves identifiers to the
 * target. A partial's assignment hands its sub-records to their own assignments, so the metallic
 * bypass and the envelope identifiers stay the target's.
 */
#include "engine/model/PartialParam.h"

#include "engine/model/KitGlobals.h"

MetallicParam& MetallicParam::operator=(const MetallicParam& src)
{
    // m_bThru stays the target's.
    m_freqencyH = src.m_freqencyH;
    m_freqencyL = src.m_freqencyL;
    m_num = src.m_num;
    m_duty = src.m_duty;
    m_bKorvoSet = src.m_bKorvoSet;
    return *this;
}

EnvParam& EnvParam::operator=(const EnvParam& src)
{
    m_controlPoints = src.m_controlPoints;
    m_envDepth = src.m_envDepth;
    return *this;
}

WaveShapingParam& WaveShapingParam::operator=(const WaveShapingParam& src)
{
    m_controlPoints = src.m_controlPoints;
    m_level = src.m_level;
    m_bThru = src.m_bThru;
    return *this;
}

// m_fs holds the value gSamplerate has at construction (44100); existing records do not follow a
// later change of the global.
BiquadParam::BiquadParam() : m_fs(gSamplerate) {}

VCFParam::VCFParam() : m_fs(gSamplerate) {}

// m_VCFFcEnv goes through EnvParam's assignment, so the envelope's m_id stays the target's.
VCFParam& VCFParam::operator=(const VCFParam& src)
{
    m_fc = src.m_fc;
    m_fs = src.m_fs;
    m_resonance = src.m_resonance;
    m_bThru = src.m_bThru;
    m_offsetFreq = src.m_offsetFreq;
    m_VCFFcEnv = src.m_VCFFcEnv;
    m_velocityDepth = src.m_velocityDepth;
    return *this;
}

VCAParam& VCAParam::operator=(const VCAParam& src)
{
    m_envParam = src.m_envParam;
    return *this;
}

// The pitch envelope alone is built with depth 0.0 instead of EnvParam's 1.0.
PartialParam::PartialParam()
{
    m_pitchEnv.m_envDepth = 0.0;
}

PartialParam& PartialParam::operator=(const PartialParam& src)
{
    // Identifiers, m_metallic.m_bThru and the lists' display and undo fields stay the
    // target's; the sub-record assignments take care of that.
    gNoteNo = src.gNoteNo;
    m_detune = src.m_detune;
    m_type = src.m_type;
    m_metallicNo = src.m_metallicNo;
    m_duty = src.m_duty;
    m_InitPhase = src.m_InitPhase;
    m_metallic = src.m_metallic;
    m_pitchEnv = src.m_pitchEnv;
    m_oscVcaParam = src.m_oscVcaParam;
    m_waveShaping = src.m_waveShaping;
    m_filterConnection = src.m_filterConnection;
    m_biquadLevel1 = src.m_biquadLevel1;
    m_biquadLevel2 = src.m_biquadLevel2;
    m_biquad1 = src.m_biquad1;
    m_biquad2 = src.m_biquad2;
    m_vcfParam = src.m_vcfParam;
    m_vcaParam = src.m_vcaParam;
    m_partialLevel = src.m_partialLevel;
    m_amdModDCOffset = src.m_amdModDCOffset;
    m_ampModSource = src.m_ampModSource;
    m_bMute = src.m_bMute;
    return *this;
}
