// Plain-data copies of an instrument's partials, taken when a voice starts. A voice never
// builds framework objects on the audio thread, so the points of every envelope and of the
// wave-shape curve are copied into plain arrays.
#pragma once

#include <vector>

namespace korvo::plg {

class ParameterPartial;
class ParameterBiquad;

struct SndEnvPoint
{
    float x = 0.0f; // ms from the note start
    float y = 0.0f; // value; dB for the amplitude envelopes
};

struct SndShapePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct SndBiquadParam
{
    int mType = 0;
    bool mThru = false;
    float mFreq = 1000.0f;
    float mQual = 5.0f;
    float mGain = 0.0f;     // dB
    float mLevel = -100.0f; // dB

    void CopyFrom(const ParameterBiquad& src);
};

// Field names follow the model's records (ParameterOsc, ParameterVcf ...), flattened.
struct SndPartialParam
{
    // oscillator
    int mType = 0;
    int mBaseNoteNum = 32;
    float mDuty = 0.5f;
    float mDetune = 0.0f;
    float mAmpEnvDepth = 1.0f;
    bool mWaveShapeThru = false;
    std::vector<SndEnvPoint> mPitchEnv;
    std::vector<SndEnvPoint> mAmpEnv;
    std::vector<SndShapePoint> mWaveShape;
    // biquads and routing
    SndBiquadParam mBiquad1;
    SndBiquadParam mBiquad2;
    int mBiquadConnect = 1;
    // low-pass filter
    bool mVcfThru = false;
    float mCutoff = 2000.0f;
    float mReso = 10.0f;
    float mEnvDepth = 1.0f;
    float mVeloEnvDepth = 0.7f;
    std::vector<SndEnvPoint> mVcfEnv;
    // output amplifier
    std::vector<SndEnvPoint> mVcaEnv;
    // amplitude modulation
    int mAmpModDest = 0;
    float mAmpModOffset = 0.0f;
    // metallic set (m_bKorvoSet is copied but not followed by this engine)
    bool m_bThru = false;
    float m_freqencyH = 1000.0f;
    float m_freqencyL = 100.0f;
    int m_num = 1;
    float m_duty = 0.0f;
    bool m_bKorvoSet = false;
    // partial
    int mPan = 64;
    float mLevel = 1.0f; // dB
    bool mEffectiveMute = false;

    // The caller holds the model lock (shared). The point lists keep their room: a copy
    // into lists that held as many points before takes nothing from the heap.
    void CopyFrom(const ParameterPartial& src);

    // Takes over the room of other's point lists, emptied (a fresh copy's lists are empty).
    void AdoptListRoom(SndPartialParam&& other);
};

} // namespace korvo::plg
