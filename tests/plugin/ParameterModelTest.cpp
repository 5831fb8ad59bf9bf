// The model's setters, mute and solo, note lookup, constant tables and the deep copy.
#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParamString.h"
#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

namespace korvo::plg {
namespace {

using N = ParamterNotify;
using test::ChangeRecorder;

// Probes for the range checks: level and frequency setters reject NaN and infinity, while unranged
// setters such as biquad gain store NaN and report a change.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The GUI initialiser is declared first, so the message manager exists before the model and
// recorder are built and outlives them.
class ModelTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    KorvoParameter model;
    ChangeRecorder recorder{*model.mNotify};

    // Shortcuts into the fixture's model; partial() only reaches instrument 0's partials.
    ParameterInst& inst(int i = 0) { return *model.mInst[i]; }
    ParameterPartial& partial(int p = 0) { return *model.mInst[0]->mPartial[p]; }
};

// One row of the setter table. set returns whether the setter accepted a change, and get reads the
// stored field widened to double, so bools, ints and floats share one comparison.
struct SetterCase
{
    const char* what;
    std::function<bool(KorvoParameter&)> set;
    std::function<double(KorvoParameter&)> get;
    double expected; // the stored value afterwards
    // Whether set must return true and a message carrying code must reach the recorder; code is
    // not read when posts is false.
    bool posts;
    int code;
};

// Instrument 0 and its partial 0 of whichever model a row is given, since every row runs on its
// own fresh model rather than the fixture's.
ParameterInst& i0(KorvoParameter& m)
{
    return *m.mInst[0];
}
ParameterPartial& p0(KorvoParameter& m)
{
    return *m.mInst[0]->mPartial[0];
}

TEST_F(ModelTest, SettersStoreAndPostOnlyAcceptedChanges)
{
    // For a rejected or unchanged row, expected is the fresh default the field keeps: level 0, pan
    // 64, biquad frequency 1000, partial level 1, duty 0.5. For example, "pan 128" expects 64.
    const SetterCase cases[] = {
        // Instrument level: -100..0 dB, both ends allowed.
        {"level -6", [](auto& m) { return i0(m).setLevel(-6.0f); },
         [](auto& m) { return i0(m).mLevel; }, -6, true, N::chg_inst},
        {"level same", [](auto& m) { return i0(m).setLevel(0.0f); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        {"level -0 equals 0", [](auto& m) { return i0(m).setLevel(-0.0f); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        {"level -100", [](auto& m) { return i0(m).setLevel(-100.0f); },
         [](auto& m) { return i0(m).mLevel; }, -100, true, N::chg_inst},
        {"level 0.5", [](auto& m) { return i0(m).setLevel(0.5f); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        {"level -100.5", [](auto& m) { return i0(m).setLevel(-100.5f); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        {"level NaN", [](auto& m) { return i0(m).setLevel(kNaN); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        {"level -inf", [](auto& m) { return i0(m).setLevel(-kInf); },
         [](auto& m) { return i0(m).mLevel; }, 0, false, 0},
        // Instrument pan: 0..127.
        {"pan 0", [](auto& m) { return i0(m).setPan(0); }, [](auto& m) { return i0(m).mPan; }, 0,
         true, N::chg_inst},
        {"pan 127", [](auto& m) { return i0(m).setPan(127); }, [](auto& m) { return i0(m).mPan; },
         127, true, N::chg_inst},
        {"pan same", [](auto& m) { return i0(m).setPan(64); }, [](auto& m) { return i0(m).mPan; },
         64, false, 0},
        {"pan 128", [](auto& m) { return i0(m).setPan(128); }, [](auto& m) { return i0(m).mPan; },
         64, false, 0},
        {"pan -1", [](auto& m) { return i0(m).setPan(-1); }, [](auto& m) { return i0(m).mPan; }, 64,
         false, 0},
        {"note", [](auto& m) { return i0(m).setNoteNum(36); },
         [](auto& m) { return i0(m).mNoteNum; }, 36, true, N::chg_inst},
        {"note same", [](auto& m) { return i0(m).setNoteNum(35); },
         [](auto& m) { return i0(m).mNoteNum; }, 35, false, 0},
        {"note-off disable", [](auto& m) { return i0(m).setNoteOffDisable(true); },
         [](auto& m) { return i0(m).mNoteOffDisable ? 1 : 0; }, 1, true, N::chg_inst},
        {"mute", [](auto& m) { return i0(m).setMute(3, true); },
         [](auto& m) { return i0(m).mMute[3] ? 1 : 0; }, 1, true, N::chg_inst},
        {"solo", [](auto& m) { return i0(m).setSolo(3, 1); },
         [](auto& m) { return i0(m).mSolo[3]; }, 1, true, N::chg_inst},
        // Biquad frequency: [20, 22000).
        {"freq 20", [](auto& m) { return p0(m).mBiquad1->setFreq(20.0f); },
         [](auto& m) { return p0(m).mBiquad1->mFreq; }, 20, true, N::chg_biquad},
        {"freq 21999", [](auto& m) { return p0(m).mBiquad2->setFreq(21999.0f); },
         [](auto& m) { return p0(m).mBiquad2->mFreq; }, 21999, true, N::chg_biquad},
        {"freq 19.99", [](auto& m) { return p0(m).mBiquad1->setFreq(19.99f); },
         [](auto& m) { return p0(m).mBiquad1->mFreq; }, 1000, false, 0},
        {"freq 22000", [](auto& m) { return p0(m).mBiquad1->setFreq(22000.0f); },
         [](auto& m) { return p0(m).mBiquad1->mFreq; }, 1000, false, 0},
        {"freq NaN", [](auto& m) { return p0(m).mBiquad1->setFreq(kNaN); },
         [](auto& m) { return p0(m).mBiquad1->mFreq; }, 1000, false, 0},
        {"freq same", [](auto& m) { return p0(m).mBiquad1->setFreq(1000.0f); },
         [](auto& m) { return p0(m).mBiquad1->mFreq; }, 1000, false, 0},
        {"biquad gain NaN", [](auto& m) { return p0(m).mBiquad1->setGain(kNaN); },
         [](auto& m) { return p0(m).mBiquad1->mGain; }, kNaN, true, N::chg_biquad},
        {"biquad level", [](auto& m) { return p0(m).mBiquad2->setLevel(-6.0f); },
         [](auto& m) { return p0(m).mBiquad2->mLevel; }, -6, true, N::chg_biquad},
        // One setter of each other record, and the same value posting nothing.
        {"partial level", [](auto& m) { return p0(m).setLevel(-3.0f); },
         [](auto& m) { return p0(m).mLevel; }, -3, true, N::chg_partial},
        {"partial level same", [](auto& m) { return p0(m).setLevel(1.0f); },
         [](auto& m) { return p0(m).mLevel; }, 1, false, 0},
        {"partial pan", [](auto& m) { return p0(m).setPan(10); },
         [](auto& m) { return p0(m).mPan; }, 10, true, N::chg_partial},
        {"routing", [](auto& m) { return p0(m).setBiquadConnect(0); },
         [](auto& m) { return p0(m).mBiquadConnect; }, 0, true, N::chg_partial},
        {"osc duty", [](auto& m) { return p0(m).mOsc->setDuty(0.25f); },
         [](auto& m) { return p0(m).mOsc->mDuty; }, 0.25, true, N::chg_osc},
        {"osc duty same", [](auto& m) { return p0(m).mOsc->setDuty(0.5f); },
         [](auto& m) { return p0(m).mOsc->mDuty; }, 0.5, false, 0},
        {"osc type", [](auto& m) { return p0(m).mOsc->setType(4); },
         [](auto& m) { return p0(m).mOsc->mType; }, 4, true, N::chg_osc},
        {"vcf cutoff", [](auto& m) { return p0(m).mVcf->setCutoff(500.0f); },
         [](auto& m) { return p0(m).mVcf->mCutoff; }, 500, true, N::chg_vcf},
        {"vcf velo depth NaN", [](auto& m) { return p0(m).mVcf->setVeloEnvDepth(kNaN); },
         [](auto& m) { return p0(m).mVcf->mVeloEnvDepth; }, kNaN, true, N::chg_vcf},
        {"amp mod dest", [](auto& m) { return p0(m).mAmpMod->setDest(3); },
         [](auto& m) { return p0(m).mAmpMod->mDest; }, 3, true, N::chg_amp_mod},
        {"metallic count", [](auto& m) { return p0(m).mMetallic->setNum(6); },
         [](auto& m) { return p0(m).mMetallic->m_num; }, 6, true, N::chg_metallic},
        {"metallic thru same", [](auto& m) { return p0(m).mMetallic->setThru(false); },
         [](auto& m) { return p0(m).mMetallic->m_bThru ? 1 : 0; }, 0, false, 0},
        {"master level", [](auto& m) { return m.setLevel(0.5f); }, [](auto& m) { return m.mLevel; },
         0.5, true, N::chg_kit},
        {"current partial", [](auto& m) { return m.setCurrentPartial(5); },
         [](auto& m) { return m.mCurrentPartial; }, 5, true, N::chg_kit},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model per row, so one row's change cannot make a later row's value look already
        // set or unchanged.
        KorvoParameter m;
        ChangeRecorder rec(*m.mNotify);
        m.mNotify->mChangeType = -1; // so a stored code shows even without a message

        EXPECT_EQ(c.set(m), c.posts);
        // Dispatches any pending message at once, so the codes can be checked without running the
        // message loop.
        rec.deliver();

        const double value = c.get(m);
        // NaN never compares equal to itself, so NaN rows are checked with isnan instead of
        // equality.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value));
        else
            EXPECT_EQ(value, c.expected);

        if (c.posts)
            EXPECT_EQ(rec.codes, std::vector<int>{c.code});
        else {
            EXPECT_TRUE(rec.codes.empty());
            // The code still at -1 shows that a rejected or unchanged set stored no code at all,
            // not merely that no message was delivered.
            EXPECT_EQ(m.mNotify->mChangeType.load(), -1);
        }
    }
}

TEST_F(ModelTest, NaNCountsAsChangedEveryTime)
{
    auto& biquad = *partial().mBiquad1;
    for (int round = 0; round < 3; ++round) {
        // Each set returns true although the stored value is already NaN, because a NaN compared
        // with NaN is never equal, so the setter always sees a change.
        EXPECT_TRUE(biquad.setQual(kNaN));
        // Delivering between sets keeps the three changes from coalescing into one message with
        // the last code.
        recorder.deliver();
    }
    EXPECT_EQ(recorder.codes, (std::vector<int>{N::chg_biquad, N::chg_biquad, N::chg_biquad}));
}

TEST_F(ModelTest, NameAlwaysStoresAndPosts)
{
    // Unlike the numeric setters, setName posts chg_inst even when the text equals the stored
    // name.
    inst().setName("BD1"); // the same text
    recorder.deliver();
    inst().setName("Snare");
    recorder.deliver();
    EXPECT_EQ(inst().mName, "Snare");
    EXPECT_EQ(recorder.codes, (std::vector<int>{N::chg_inst, N::chg_inst}));
}

TEST_F(ModelTest, SoloWinsOverMuteAndEffectiveMuteReachesPartials)
{
    auto& in = inst(2);
    // Indices here are zero-based; the failure messages print them plus one.
    for (int k : {0, 1, 5, 7})
        in.setMute(k, true);
    in.setSolo(1, 1); // partials 2 and 5
    in.setSolo(4, 1);

    // Also checks that each partial's own mEffectiveMute mirrors the instrument's array before
    // returning the instrument's value.
    auto silent = [&in](int k) {
        EXPECT_EQ(in.mPartial[k]->mEffectiveMute, in.mEffectiveMute[k]) << "partial " << k;
        return in.mEffectiveMute[k];
    };
    // With any solo on, exactly the soloed partials sound: 1 and 4 play although 1 is also muted,
    // while 3, never muted, is silent.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(silent(k), k != 1 && k != 4) << "solo on 2 and 5, partial " << k + 1;

    in.setSolo(1, 0);
    in.setSolo(4, 0);
    // With no solo left, only the plain mutes apply: 0, 1, 5 and 7 are silent.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(silent(k), k == 0 || k == 1 || k == 5 || k == 7) << "no solo, partial " << k + 1;

    recorder.codes.clear();
    // renewMute posts chg_inst even though nothing changed since the last recalculation.
    in.renewMute();
    recorder.deliver();
    EXPECT_EQ(recorder.codes, std::vector<int>{N::chg_inst});
}

TEST_F(ModelTest, NoteLookupTakesTheLowestInstrument)
{
    for (int i = 0; i < 16; ++i)
        inst(i).setNoteNum(40 + i);
    inst(9).setNoteNum(45); // shared with instrument 5
    // Note 45 now belongs to instruments 5 and 9; the lookup returns the lower index, 5.
    EXPECT_EQ(model.GetInstNumFromNoteNum(45), 5);
    EXPECT_EQ(model.GetInstNumFromNoteNum(40), 0);
    EXPECT_EQ(model.GetInstNumFromNoteNum(55), 15);
    // -1 when no instrument has the note.
    EXPECT_EQ(model.GetInstNumFromNoteNum(35), -1);
    // A fresh model has every slot on note 35, so the lowest slot, 0, answers.
    EXPECT_EQ(KorvoParameter().GetInstNumFromNoteNum(35), 0); // every fresh slot plays 35
}

// The knob-to-dB table runs over positions 0..100 in linear segments. It steps 10 dB from -100 at
// 0 to -60 at 4, then 1 dB to -24 at 40, 0.5 dB to -6 at 76, and 0.25 dB to 0 at 100. For example,
// position 41 is -24 + 0.5 = -23.5.
TEST(ModelTables, KnobToDbRowsAndSteps)
{
    const auto* t = KorvoParameter::prmKnobToDb;
    const std::pair<int, float> rows[] = {{0, -100.0f}, {1, -90.0f},  {4, -60.0f}, {5, -59.0f},
                                          {40, -24.0f}, {41, -23.5f}, {76, -6.0f}, {77, -5.75f},
                                          {99, -0.25f}, {100, 0.0f}};
    for (auto [pos, db] : rows)
        EXPECT_EQ(t[pos], db) << "position " << pos;

    // stepAt(k) is the rise from position k-1 to k. Exact comparison holds because each value and
    // step is a multiple of 0.25, which floats store exactly.
    auto stepAt = [t](int k) { return t[k] - t[k - 1]; };
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(stepAt(k), 10.0f) << k;
    for (int k = 6; k <= 40; ++k)
        EXPECT_EQ(stepAt(k), 1.0f) << k;
    for (int k = 41; k <= 76; ++k)
        EXPECT_EQ(stepAt(k), 0.5f) << k;
    for (int k = 77; k <= 100; ++k)
        EXPECT_EQ(stepAt(k), 0.25f) << k;
}

TEST(ModelTables, PanLabels)
{
    // Left positions count down from L64 at 0, with a space padding single digits (L 9 at 55),
    // Center sits at 64, and right positions are zero-padded from R01 at 65 up to R63 at 127.
    const std::pair<int, const char*> rows[] = {
        {0, "L64"},  {1, "L63"},  {31, "L33"}, {33, "L31"}, {54, "L10"},
        {55, "L 9"}, {57, "L 7"}, {58, "L 6"}, {63, "L 1"}, {64, "Center"},
        {65, "R01"}, {73, "R09"}, {74, "R10"}, {127, "R63"}};
    for (auto [value, label] : rows)
        EXPECT_STREQ(ParamString::_pan[value], label) << value;

    // All 128 labels must differ, so no two pan positions show the same text.
    std::set<std::string> distinct(ParamString::_pan, ParamString::_pan + 128);
    EXPECT_EQ(distinct.size(), 128u);
}

TEST_F(ModelTest, FreshModelDefaults)
{
    // Instrument 15 and partial 7 are the highest indices these tests use, so the defaults are
    // seen beyond slot 0.
    const auto& in = inst(15);
    EXPECT_EQ(in.mName, "BD1");
    EXPECT_EQ(in.mNoteNum, 35);
    EXPECT_EQ(in.mLevel, 0.0f);
    // The default level must be +0, not -0; equality cannot tell them apart but signbit can.
    EXPECT_FALSE(std::signbit(in.mLevel.load()));
    EXPECT_EQ(in.mPan, 64);
    EXPECT_FALSE(in.mNoteOffDisable);

    const auto& p = *in.mPartial[7];
    EXPECT_EQ(p.mBiquadConnect, 1);
    EXPECT_EQ(p.mPan, 64);
    EXPECT_EQ(p.mLevel, 1.0f);
    EXPECT_EQ(p.mOsc->mType, 1);
    EXPECT_EQ(p.mOsc->mBaseNoteNum, 32);
    EXPECT_EQ(p.mOsc->mDuty, 0.5f);
    EXPECT_EQ(p.mBiquad2->mQual, 5.0f);
    EXPECT_EQ(p.mBiquad2->mLevel, -100.0f);
    EXPECT_EQ(p.mVcf->mCutoff, 2000.0f);
    EXPECT_EQ(p.mVcf->mReso, 10.0f);
    EXPECT_EQ(p.mVcf->mVeloEnvDepth, 0.7f);
    EXPECT_FALSE(p.mMetallic->m_bThru);
    EXPECT_EQ(p.mMetallic->m_freqencyH, 1000.0f);
    EXPECT_EQ(p.mMetallic->m_freqencyL, 100.0f);
    EXPECT_EQ(p.mMetallic->m_num, 1);
    EXPECT_EQ(model.mLevel, 1.0f);
    EXPECT_EQ(model.mCurrentPartial, 0);
}

TEST_F(ModelTest, PartialCopyIsDeepAndKeepsItsValues)
{
    auto& source = partial(3);
    source.setPan(20);
    source.setLevel(-12.0f);
    source.mOsc->setDetune(7.0f);
    source.mBiquad2->setType(4);
    source.mVcf->setReso(2.0f);
    source.mAmpMod->setOffset(0.3f);
    source.mMetallic->setNum(12);
    source.mOsc->mPitchEnv->add({0.0f, 1.0f});
    source.mOsc->mPitchEnv->add({50.0f, 0.5f});
    source.mVca->mVcaEnv->add({0.0f, -3.0f});
    source.mOsc->mAmpEnv->add({0.0f, -6.0f});
    source.mVcf->mVcfEnv->add({0.0f, 2.0f});
    source.mOsc->mWaveShape->mMin = {-0.5f, -0.25f};
    source.mOsc->mWaveShape->mMax = {0.75f, 0.5f};
    // The mute is set before the copy, so the copy's effective mute records it; the unmute below
    // must not reach the copy.
    inst().setMute(3, true);

    // Built from a pointer to the source while its values are set; every later edit goes to the
    // source only.
    ParameterPartial copy(&source);

    // Edit the model afterwards: the copy must not follow.
    source.setPan(90);
    source.mOsc->setDetune(-7.0f);
    source.mBiquad2->setType(1);
    source.mMetallic->setNum(2);
    source.mOsc->mPitchEnv->removeAll();
    source.mOsc->mWaveShape->mPoints.clear();
    source.mVca->mVcaEnv->add({100.0f, -100.0f});
    inst().setMute(3, false);

    // The copy points at the model's notifier rather than having one of its own.
    EXPECT_EQ(copy.mNotify, model.mNotify);
    EXPECT_EQ(copy.mPan, 20);
    EXPECT_EQ(copy.mLevel, -12.0f);
    EXPECT_TRUE(copy.mEffectiveMute);
    EXPECT_EQ(copy.mOsc->mDetune, 7.0f);
    EXPECT_EQ(copy.mBiquad2->mType, 4);
    EXPECT_EQ(copy.mVcf->mReso, 2.0f);
    EXPECT_EQ(copy.mAmpMod->mOffset, 0.3f);
    EXPECT_EQ(copy.mMetallic->m_num, 12);
    ASSERT_EQ(copy.mOsc->mPitchEnv->mPoints.size(), 2);
    EXPECT_EQ(copy.mOsc->mPitchEnv->mPoints[1].x, 50.0f);
    EXPECT_EQ(copy.mVca->mVcaEnv->mPoints.size(), 1);
    // The source's curve held five points when copied, although none were added here; clearing it
    // afterwards left the copy's points alone.
    EXPECT_EQ(copy.mOsc->mWaveShape->mPoints.size(), 5);
    ASSERT_EQ(copy.mOsc->mAmpEnv->mPoints.size(), 1);
    EXPECT_EQ(copy.mOsc->mAmpEnv->mPoints[0].y, -6.0f);
    ASSERT_EQ(copy.mVcf->mVcfEnv->mPoints.size(), 1);
    EXPECT_EQ(copy.mVcf->mVcfEnv->mPoints[0].y, 2.0f);
    // The curve's range travels with its points.
    EXPECT_EQ(copy.mOsc->mWaveShape->mMin.x, -0.5f);
    EXPECT_EQ(copy.mOsc->mWaveShape->mMin.y, -0.25f);
    EXPECT_EQ(copy.mOsc->mWaveShape->mMax.x, 0.75f);
    EXPECT_EQ(copy.mOsc->mWaveShape->mMax.y, 0.5f);

    // The envelopes' fixed attributes travel with the copy.
    EXPECT_EQ(copy.mOsc->mPitchEnv->mChangeCode, N::chg_pitch_env);
    // These per-envelope attributes differ by envelope kind, so the copy must carry the source's
    // values rather than those of a default-made envelope.
    EXPECT_TRUE(copy.mOsc->mAmpEnv->mIsDb);
    EXPECT_EQ(copy.mVcf->mVcfEnv->mValueKind, ParamEnvelope::kind_frequency);
    EXPECT_EQ(copy.mVca->mVcaEnv->mNotify, model.mNotify);
}

} // namespace
} // namespace korvo::plg
