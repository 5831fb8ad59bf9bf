/*
 * Implements the per-partial records: oscillator, biquad, VCF, VCA, amp modulation and metallic.
 * Every setter stores through setAndPost and posts its own record's change kind. The oscillator,
 * VCF and VCA own envelopes (the oscillator also owns a wave shape), created with the notifier and
 * a change kind. Their copy constructors build new owned objects from the source's, and their
 * destructors free them.
 */
#include "plugin/processor/ParameterRecords.h"

#include "plugin/processor/ModelSetter.h"

namespace korvo::plg {

using N = ParamterNotify;

// ---- ParameterOsc

ParameterOsc::ParameterOsc(ParamterNotify* notify)
    : mNotify(notify),
      mPitchEnv(new ParamEnvelope(notify, false, ParamEnvelope::kind_pitch, N::chg_pitch_env)),
      mAmpEnv(new ParamEnvelope(notify, true, ParamEnvelope::kind_level, N::chg_osc)),
      mWaveShape(new ParamWaveShape(notify))
{
}

// Copies each scalar and makes fresh envelopes and a fresh wave shape from the source's, so
// deleting either oscillator never frees the other's objects.
ParameterOsc::ParameterOsc(const ParameterOsc& source)
    : mNotify(source.mNotify), mType(source.mType), mBaseNoteNum(source.mBaseNoteNum),
      mDuty(source.mDuty), mDetune(source.mDetune), mAmpEnvDepth(source.mAmpEnvDepth),
      mWaveShapeThru(source.mWaveShapeThru), mPitchEnv(new ParamEnvelope(*source.mPitchEnv)),
      mAmpEnv(new ParamEnvelope(*source.mAmpEnv)),
      mWaveShape(new ParamWaveShape(*source.mWaveShape))
{
}

// Frees the pitch and amplitude envelopes and the wave shape made by either constructor.
ParameterOsc::~ParameterOsc()
{
    delete mPitchEnv;
    delete mAmpEnv;
    delete mWaveShape;
}

// The oscillator's scalar setters all post chg_osc, the same kind its amplitude envelope posts,
// and none checks a range.
bool ParameterOsc::setType(int v)
{
    return setAndPost(mType, v, mNotify, N::chg_osc);
}
bool ParameterOsc::setBaseNoteNum(int v)
{
    return setAndPost(mBaseNoteNum, v, mNotify, N::chg_osc);
}
bool ParameterOsc::setDuty(float v)
{
    return setAndPost(mDuty, v, mNotify, N::chg_osc);
}
bool ParameterOsc::setDetune(float v)
{
    return setAndPost(mDetune, v, mNotify, N::chg_osc);
}
bool ParameterOsc::setAmpEnvDepth(float v)
{
    return setAndPost(mAmpEnvDepth, v, mNotify, N::chg_osc);
}
bool ParameterOsc::setWaveShapeThru(bool v)
{
    return setAndPost(mWaveShapeThru, v, mNotify, N::chg_osc);
}

// ---- ParameterBiquad

ParameterBiquad::ParameterBiquad(ParamterNotify* notify) : mNotify(notify) {}

bool ParameterBiquad::setType(int v)
{
    return setAndPost(mType, v, mNotify, N::chg_biquad);
}
bool ParameterBiquad::setThru(bool v)
{
    return setAndPost(mThru, v, mNotify, N::chg_biquad);
}

// The range is half-open: 20.0 is stored, while 22000.0 and NaN (which fails both comparisons)
// return false without posting.
bool ParameterBiquad::setFreq(float v)
{
    if (!(v >= 20.0f && v < 22000.0f))
        return false;
    return setAndPost(mFreq, v, mNotify, N::chg_biquad);
}

bool ParameterBiquad::setQual(float v)
{
    return setAndPost(mQual, v, mNotify, N::chg_biquad);
}
bool ParameterBiquad::setGain(float v)
{
    return setAndPost(mGain, v, mNotify, N::chg_biquad);
}
bool ParameterBiquad::setLevel(float v)
{
    return setAndPost(mLevel, v, mNotify, N::chg_biquad);
}

// ---- ParameterVcf

ParameterVcf::ParameterVcf(ParamterNotify* notify)
    : mNotify(notify),
      mVcfEnv(new ParamEnvelope(notify, false, ParamEnvelope::kind_frequency, N::chg_vcf))
{
}

// Like the oscillator's copy constructor, this copies the scalars and builds a new envelope from
// the source's, keeping the source's notifier.
ParameterVcf::ParameterVcf(const ParameterVcf& source)
    : mNotify(source.mNotify), mThru(source.mThru), mCutoff(source.mCutoff), mReso(source.mReso),
      mEnvDepth(source.mEnvDepth), mVeloEnvDepth(source.mVeloEnvDepth),
      mVcfEnv(new ParamEnvelope(*source.mVcfEnv))
{
}

ParameterVcf::~ParameterVcf()
{
    delete mVcfEnv;
}

// The VCF setters and the VCF envelope post the same chg_vcf.
bool ParameterVcf::setThru(bool v)
{
    return setAndPost(mThru, v, mNotify, N::chg_vcf);
}
bool ParameterVcf::setCutoff(float v)
{
    return setAndPost(mCutoff, v, mNotify, N::chg_vcf);
}
bool ParameterVcf::setReso(float v)
{
    return setAndPost(mReso, v, mNotify, N::chg_vcf);
}
bool ParameterVcf::setEnvDepth(float v)
{
    return setAndPost(mEnvDepth, v, mNotify, N::chg_vcf);
}
bool ParameterVcf::setVeloEnvDepth(float v)
{
    return setAndPost(mVeloEnvDepth, v, mNotify, N::chg_vcf);
}

// ---- ParameterVca

ParameterVca::ParameterVca(ParamterNotify* notify)
    : mNotify(notify),
      // The VCA envelope's points post chg_osc: the amplitude editor shows both curves.
      mVcaEnv(new ParamEnvelope(notify, true, ParamEnvelope::kind_level, N::chg_osc))
{
}

// Copies only the notifier and the envelope; the envelope is a new object made from the source's.
ParameterVca::ParameterVca(const ParameterVca& source)
    : mNotify(source.mNotify), mVcaEnv(new ParamEnvelope(*source.mVcaEnv))
{
}

ParameterVca::~ParameterVca()
{
    delete mVcaEnv;
}

// ---- ParameterAmpMod

ParameterAmpMod::ParameterAmpMod(ParamterNotify* notify) : mNotify(notify) {}

bool ParameterAmpMod::setDest(int v)
{
    return setAndPost(mDest, v, mNotify, N::chg_amp_mod);
}
bool ParameterAmpMod::setOffset(float v)
{
    return setAndPost(mOffset, v, mNotify, N::chg_amp_mod);
}

// ---- ParameterMetallic

ParameterMetallic::ParameterMetallic(ParamterNotify* notify) : mNotify(notify) {}

// Each metallic setter posts chg_metallic, and none checks a range or compares the high frequency
// with the low one.
bool ParameterMetallic::setThru(bool v)
{
    return setAndPost(m_bThru, v, mNotify, N::chg_metallic);
}
bool ParameterMetallic::setFreqencyH(float v)
{
    return setAndPost(m_freqencyH, v, mNotify, N::chg_metallic);
}
bool ParameterMetallic::setFreqencyL(float v)
{
    return setAndPost(m_freqencyL, v, mNotify, N::chg_metallic);
}
bool ParameterMetallic::setNum(int v)
{
    return setAndPost(m_num, v, mNotify, N::chg_metallic);
}
bool ParameterMetallic::setDuty(float v)
{
    return setAndPost(m_duty, v, mNotify, N::chg_metallic);
}
bool ParameterMetallic::setKorvoSet(bool v)
{
    return setAndPost(m_bKorvoSet, v, mNotify, N::chg_metallic);
}

} // namespace korvo::plg
