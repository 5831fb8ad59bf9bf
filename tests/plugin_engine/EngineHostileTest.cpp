// Every stored value reaches the engine unchecked (files, restored states, imports): the
// output stays finite and bounded, and nothing reads outside its buffers.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace korvo::plg::test {
namespace {

// kHuge sits just below the largest finite float (about 3.4e38), so doubling it or adding a
// similar value overflows to infinity; it stands for finite but extreme inputs beside the
// non-finite ones.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 3.0e38f;

// Every stage on, a few breakpoints: the partial the hostile values are written into.
void makeFull(ParameterPartial& p, int wave)
{
    // Clearing mWaveShapeThru and every mThru flag that makePlain sets puts the wave shape, both
    // biquads and the filter in the path, so a hostile case's values are not skipped by a bypass.
    p.mOsc->mType = wave;
    p.mOsc->mWaveShapeThru = false;
    setEnv(*p.mOsc->mPitchEnv, {{0.0f, 1.0f}, {20.0f, 0.5f}});
    setEnv(*p.mOsc->mAmpEnv, {{0.0f, 0.0f}, {50.0f, -10.0f}});
    // The output envelope only reaches -60 at 300 ms, far past the 62.5 ms that 3000 frames last
    // at 48 kHz, so the partial is still sounding while it is checked.
    setEnv(*p.mVca->mVcaEnv, {{0.0f, 0.0f}, {300.0f, -60.0f}});
    setEnv(*p.mVcf->mVcfEnv, {{0.0f, 1.0f}, {30.0f, 0.2f}});
    p.mBiquad1->mThru = false;
    p.mBiquad2->mThru = false;
    p.mBiquad2->mType = 4;
    p.mBiquad2->mLevel = -6.0f;
    p.mVcf->mThru = false;
    p.mLevel = 0.0f;
}

struct Hostile
{
    const char* name;
    std::function<void(ParameterPartial&)> apply;
};

// This is a function-local static built on the first call and returned by reference, so the seven
// wave passes reuse the same fourteen cases without rebuilding their std::function objects.
const std::vector<Hostile>& hostileValues()
{
    static const std::vector<Hostile> cases = {
        {"nan everywhere",
         [](ParameterPartial& p) {
             // NaN compares false with everything, so a range check made only of < or >
             // comparisons lets it through; this case puts NaN in every numeric field at once.
             p.mOsc->mDuty = kNaN;
             p.mOsc->mDetune = kNaN;
             p.mOsc->mAmpEnvDepth = kNaN;
             p.mBiquad1->mFreq = kNaN;
             p.mBiquad1->mQual = kNaN;
             p.mBiquad1->mGain = kNaN;
             p.mBiquad2->mLevel = kNaN;
             p.mVcf->mCutoff = kNaN;
             p.mVcf->mReso = kNaN;
             p.mVcf->mEnvDepth = kNaN;
             p.mVcf->mVeloEnvDepth = kNaN;
             p.mAmpMod->mOffset = kNaN;
             p.mLevel = kNaN;
             p.mMetallic->m_freqencyL = kNaN;
             p.mMetallic->m_freqencyH = kNaN;
             p.mMetallic->m_duty = kNaN;
         }},
        {"infinities",
         [](ParameterPartial& p) {
             p.mOsc->mDuty = kInf;
             p.mOsc->mDetune = -kInf;
             p.mBiquad1->mFreq = kInf;
             p.mBiquad1->mGain = kInf;
             p.mBiquad2->mQual = -kInf;
             p.mVcf->mCutoff = -kInf;
             p.mVcf->mVeloEnvDepth = kInf;
             p.mMetallic->m_freqencyH = kInf;
         }},
        {"envelope points not finite",
         [](ParameterPartial& p) {
             setEnv(*p.mOsc->mPitchEnv, {{kNaN, kInf}, {kInf, kNaN}, {-kInf, 0.0f}});
             setEnv(*p.mOsc->mAmpEnv, {{0.0f, kInf}, {kNaN, kHuge}});
             setEnv(*p.mVca->mVcaEnv, {{kNaN, kNaN}, {10.0f, -kInf}});
             setEnv(*p.mVcf->mVcfEnv, {{0.0f, -kHuge}, {kHuge, kHuge}});
         }},
        {"reversed, repeated and huge point times",
         [](ParameterPartial& p) {
             // Times go backwards (-50 after 0), repeat (0 twice) and jump to kHuge; the output
             // envelope's 0.001 and 0.002 ms points both fall inside the first sample, which lasts
             // about 0.0208 ms at 48 kHz.
             setEnv(*p.mOsc->mPitchEnv, {{0.0f, 1.0f}, {-50.0f, 2.0f}, {kHuge, 0.5f}});
             setEnv(*p.mOsc->mAmpEnv, {{100.0f, 0.0f}, {0.0f, -3.0f}, {0.0f, -3.0f}});
             setEnv(*p.mVca->mVcaEnv,
                    {{0.0f, 0.0f}, {0.001f, -5.0f}, {0.002f, -1.0f}, {kHuge, -90.0f}});
             setEnv(*p.mVcf->mVcfEnv, {{kHuge, 1.0f}, {-kHuge, 1.0f}});
         }},
        {"empty pitch and cutoff envelopes",
         [](ParameterPartial& p) {
             p.mOsc->mPitchEnv->removeAll();
             p.mVcf->mVcfEnv->removeAll();
         }},
        {"wave shape degenerate",
         [](ParameterPartial& p) {
             // After clearQuick empties the list, this adds duplicate and nearly equal points,
             // non-finite ones, a huge one out of order and a tiny one.
             auto& pts = p.mOsc->mWaveShape->mPoints;
             pts.clearQuick();
             pts.add({0.3f, 0.3f});
             pts.add({0.3f, 0.3f});
             pts.add({0.3f, 0.30000001f});
             pts.add({kNaN, kInf});
             pts.add({kHuge, -kHuge});
             pts.add({1e-30f, 1e-30f});
             pts.add({0.0f, 0.0f});
         }},
        {"wave shape single point",
         [](ParameterPartial& p) {
             auto& pts = p.mOsc->mWaveShape->mPoints;
             pts.clearQuick();
             pts.add({0.5f, 0.5f});
         }},
        {"biquad extremes",
         [](ParameterPartial& p) {
             // Zero frequency and Q, an unknown type 77, a frequency of 1e9 (far above the 24 kHz
             // half rate at 48 kHz), a negative Q and a +40 level.
             p.mBiquad1->mFreq = 0.0f;
             p.mBiquad1->mQual = 0.0f;
             p.mBiquad1->mType = 77;
             p.mBiquad2->mFreq = 1e9f;
             p.mBiquad2->mQual = -3.0f;
             p.mBiquad2->mGain = 60.0f;
             p.mBiquad2->mType = 5;
             p.mBiquadConnect = 0;
             p.mBiquad1->mLevel = 40.0f;
         }},
        {"filter extremes",
         [](ParameterPartial& p) {
             p.mVcf->mCutoff = 1e30f;
             p.mVcf->mReso = -5.0f;
             p.mVcf->mEnvDepth = 1e6f;
             p.mVcf->mVeloEnvDepth = -1e6f;
         }},
        {"duty, detune and note out of range",
         [](ParameterPartial& p) {
             p.mOsc->mDuty = -7.25f;
             p.mOsc->mDetune = 1e6f;
             p.mOsc->mBaseNoteNum = 100000;
         }},
        {"note far below", [](ParameterPartial& p) { p.mOsc->mBaseNoteNum = -100000; }},
        {"metallic extremes",
         [](ParameterPartial& p) {
             p.mMetallic->m_num = 1 << 30;
             p.mMetallic->m_freqencyL = 0.0f;
             p.mMetallic->m_freqencyH = 1e9f;
             p.mMetallic->m_duty = 3.0f;
         }},
        {"metallic negative",
         [](ParameterPartial& p) {
             p.mMetallic->m_num = 3;
             p.mMetallic->m_freqencyL = -500.0f;
             p.mMetallic->m_freqencyH = 250000.0f;
         }},
        {"amplitude modulation source out of range",
         [](ParameterPartial& p) {
             p.mAmpMod->mDest = 99;
             p.mAmpMod->mOffset = kHuge;
         }},
    };
    return cases;
}

TEST(EngineHostile, NoNaNNoCrashForAnyStoredValue)
{
    // Partial 0 takes each wave 1..7 in turn, and partial k gets 1 + k % 7, so partials 1..7 cover
    // waves 2..7 and then 1; with fourteen cases, that is 98 fresh engines.
    for (int wave = 1; wave <= 7; ++wave) {
        for (const Hostile& h : hostileValues()) {
            Engine e(48000.0, 256);
            ParameterInst& inst = *e.model.mInst[0];
            inst.mNoteNum = 36;
            for (int k = 0; k < 8; ++k) {
                makeFull(*inst.mPartial[k], k == 0 ? wave : 1 + k % 7);
                h.apply(*inst.mPartial[k]);
            }
            // A second note-on at velocity 1 while the first note sounds puts both velocity
            // extremes, 127 and 1, into every case.
            e.noteOn(36);
            e.noteOn(36, 1);
            // The test renders 3000 stereo frames, then 2000 mono frames after the note-off, so
            // both the release and the null right channel path are rendered.
            const auto out = e.render(3000);
            e.noteOff(36);
            const auto tail = e.render(2000, false);
            ASSERT_TRUE(allFinite(out.first) && allFinite(out.second) && allFinite(tail.first))
                << h.name << " wave " << wave;
            for (float s : out.first)
                ASSERT_LE(std::fabs(s), 2.0f) << h.name << " wave " << wave;
        }
    }
}

TEST(EngineHostile, MetallicCountsAreBounded)
{
    struct Case
    {
        int count;
        bool sounds;
    };
    // Counts 0 and -4 must give silence, while counts 1 and 1 << 30 must sound; the check peak > 0
    // over 512 frames is compared with sounds in both directions.
    for (const Case& c : {Case{0, false}, Case{-4, false}, Case{1, true}, Case{1 << 30, true}}) {
        Engine e;
        makeSineInst(e.model, 0, 36);
        ParameterPartial& p = *e.model.mInst[0]->mPartial[0];
        // Type 5 is the wave the heap test uses for its metallic set of squares, so m_num decides
        // the output here.
        p.mOsc->mType = 5;
        p.mMetallic->m_num = c.count;
        p.mMetallic->m_duty = 0.5f;
        e.noteOn(36);
        const auto out = e.render(512).first;
        float peak = 0.0f;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        EXPECT_EQ(peak > 0.0f, c.sounds) << c.count;
        EXPECT_TRUE(allFinite(out)) << c.count;
    }
}

TEST(EngineHostile, HostPreparationAndRenderRequests)
{
    Engine e(44100.0, 64);
    makeSineInst(e.model, 0, 36);
    e.noteOn(36);
    // Longer than the block: rendered in pieces, every sample written.
    const auto out = e.render(1000);
    // With 64-frame blocks, 1000 frames go out as 15 full pieces and one of 40, so an unwritten
    // last piece would leave 40 zeros; allowing fewer than five covers the exact zeros a sine can
    // hit.
    int silent = 0;
    for (float s : out.first)
        silent += s == 0.0f ? 1 : 0;
    EXPECT_LT(silent, 5);
    // Nonsense from the host is ignored; a live voice follows a real preparation.
    e.drum.Prepare(0.0, 0);
    e.drum.Prepare(std::numeric_limits<double>::quiet_NaN(), -5);
    EXPECT_EQ(e.drum.GetBlockLength(), 64);
    EXPECT_EQ(e.drum.GetSamplerate(), 44100.0);
    // The plain sine's output envelope holds for ever, so the voice started before re-preparation
    // should still be the only one counted after 4096 frames.
    e.drum.Prepare(96000.0, 2048);
    const auto later = e.render(4096);
    EXPECT_TRUE(allFinite(later.first));
    EXPECT_EQ(e.drum.GetVoiceCount(), 1);
    // Audition calls with values outside the ranges.
    e.drum.StartVoice(-1, 100, false);
    e.drum.StartVoice(16, 100, false);
    EXPECT_EQ(e.drum.GetVoiceCount(), 1);
    e.drum.StartVoice(0, 1000, false);
    EXPECT_EQ(e.drum.GetVoiceCount(), 2);
    EXPECT_TRUE(allFinite(e.render(64).first));
}

} // namespace
} // namespace korvo::plg::test
