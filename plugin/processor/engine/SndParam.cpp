/*
 * Fills the plain parameter copy from the model's records, field by field, with every envelope and
 * the wave-shape curve copied point by point. Each list is cleared before it is filled, which
 * keeps its capacity, so a later copy of no more points reuses that room.
 */
#include "plugin/processor/engine/SndParam.h"

#include "plugin/processor/ParameterPartial.h"
#include "plugin/processor/ParameterRecords.h"

namespace korvo::plg {

namespace {

void copyPoints(const ParamEnvelope* env, std::vector<SndEnvPoint>& out)
{
    // A null envelope leaves the list empty. The reserve grows capacity only when the model holds
    // more points than the list had room for.
    out.clear();
    if (env == nullptr)
        return;
    out.reserve(size_t(env->mPoints.size()));
    for (const auto& p : env->mPoints)
        out.push_back({p.x, p.y});
}

} // namespace

void SndBiquadParam::CopyFrom(const ParameterBiquad& src)
{
    mType = src.mType;
    mThru = src.mThru;
    mFreq = src.mFreq;
    mQual = src.mQual;
    mGain = src.mGain;
    mLevel = src.mLevel;
}

void SndPartialParam::CopyFrom(const ParameterPartial& src)
{
    // Every sub-record of src (oscillator, both biquads, filter, amplifier, modulation, metallic)
    // is dereferenced without a check, so each must be set.
    const ParameterOsc& osc = *src.mOsc;
    mType = osc.mType;
    mBaseNoteNum = osc.mBaseNoteNum;
    mDuty = osc.mDuty;
    mDetune = osc.mDetune;
    mAmpEnvDepth = osc.mAmpEnvDepth;
    mWaveShapeThru = osc.mWaveShapeThru;
    copyPoints(osc.mPitchEnv, mPitchEnv);
    copyPoints(osc.mAmpEnv, mAmpEnv);
    mWaveShape.clear();
    if (osc.mWaveShape != nullptr) {
        mWaveShape.reserve(size_t(osc.mWaveShape->mPoints.size()));
        for (const auto& p : osc.mWaveShape->mPoints)
            mWaveShape.push_back({p.x, p.y});
    }

    mBiquad1.CopyFrom(*src.mBiquad1);
    mBiquad2.CopyFrom(*src.mBiquad2);
    mBiquadConnect = src.mBiquadConnect;

    const ParameterVcf& vcf = *src.mVcf;
    mVcfThru = vcf.mThru;
    mCutoff = vcf.mCutoff;
    mReso = vcf.mReso;
    mEnvDepth = vcf.mEnvDepth;
    mVeloEnvDepth = vcf.mVeloEnvDepth;
    copyPoints(vcf.mVcfEnv, mVcfEnv);

    copyPoints(src.mVca->mVcaEnv, mVcaEnv);

    mAmpModDest = src.mAmpMod->mDest;
    mAmpModOffset = src.mAmpMod->mOffset;

    const ParameterMetallic& m = *src.mMetallic;
    m_bThru = m.m_bThru;
    m_freqencyH = m.m_freqencyH;
    m_freqencyL = m.m_freqencyL;
    m_num = m.m_num;
    m_duty = m.m_duty;
    m_bKorvoSet = m.m_bKorvoSet;

    mPan = src.mPan;
    mLevel = src.mLevel;
    mEffectiveMute = src.mEffectiveMute;
}

void SndPartialParam::AdoptListRoom(SndPartialParam&& other)
{
    // Pointers to members let one loop cover the four envelope lists. Each list is moved in and
    // then cleared, keeping its room but none of its points.
    for (auto list : {&SndPartialParam::mPitchEnv, &SndPartialParam::mAmpEnv,
                      &SndPartialParam::mVcfEnv, &SndPartialParam::mVcaEnv}) {
        this->*list = std::move(other.*list);
        (this->*list).clear();
    }
    // The wave-shape curve has another point type, so it is moved on its own.
    mWaveShape = std::move(other.mWaveShape);
    mWaveShape.clear();
}

} // namespace korvo::plg
