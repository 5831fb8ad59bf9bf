// The instrument-file partial decoder: unit conversions, range checks, the number rules for
// values we cannot store, the point lists and the codes it posts.
#include "ImportFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace korvo::plg::test {
namespace {

using N = ParamterNotify;

// Fixture for the decoder tests: each test gets a fresh model, and `inst` and `p` name instrument
// 0 and its first partial, which the decode calls write into and the checks read back.
struct Decoder : ::testing::Test
{
    // Declared before `inst` and `p` because members are initialised in declaration order. Both
    // references bind to this already-built model, so moving this field below them would make them
    // refer to an object not yet constructed.
    KorvoParameter model;
    ParameterInst& inst = *model.mInst[0];
    ParameterPartial& p = *inst.mPartial[0];
};

// One scalar decode case: an XML fragment, an accessor that reads the decoded field from the
// partial, and the value expected within 1e-4.
struct FieldCase
{
    const char* xml;
    std::function<float(const ParameterPartial&)> field;
    float expected;
};

// Integer fields are returned as float so they fit the `FieldCase` accessor type and its float
// comparison.
float baseNote(const ParameterPartial& p)
{
    return float(p.mOsc->mBaseNoteNum);
}
float oscType(const ParameterPartial& p)
{
    return float(p.mOsc->mType);
}

// The cases show truncation and the drop rule: "60.9" truncates to 60. Values 0, 128, nan, inf or
// beyond int leave the default 32. Detune is cents over 100, so -50 gives -0.5, and 150 is
// dropped. Linear biquad levels become dB: 2 gives 6.02 dB, and 1e-10 gives -200 dB. A partial
// level of 1000 gives 60 dB, but 1e6 (120 dB) is dropped and keeps 1.
TEST_F(Decoder, ScalarFieldsConvertCheckAndDrop)
{
    // Defaults: base note 32, type 1, duty 0.5, detune 0, routing 1, level 1 dB, amplitude
    // modulation 0 / 0; the biquad levels start at 0 dB here so -100 shows.
    const FieldCase cases[] = {
        {"<gNoteNo>60.9</gNoteNo>", baseNote, 60},
        {"<gNoteNo>127.5</gNoteNo>", baseNote, 127},
        {"<gNoteNo>0</gNoteNo>", baseNote, 32},
        {"<gNoteNo>128</gNoteNo>", baseNote, 32},
        {"<gNoteNo>nan</gNoteNo>", baseNote, 32},
        {"<gNoteNo>inf</gNoteNo>", baseNote, 32},
        {"<gNoteNo>1e39</gNoteNo>", baseNote, 32},
        {"<gNoteNo>-3e9</gNoteNo>", baseNote, 32},
        {"<m_detune>100</m_detune>", [](auto& p) { return p.mOsc->mDetune; }, 1.0f},
        {"<m_detune>-50</m_detune>", [](auto& p) { return p.mOsc->mDetune; }, -0.5f},
        {"<m_detune>150</m_detune>", [](auto& p) { return p.mOsc->mDetune; }, 0.0f},
        {"<m_type>7</m_type>", oscType, 7},
        {"<m_type>8</m_type>", oscType, 1},
        {"<m_type>square</m_type>", oscType, 0}, // no number reads as 0
        {"<m_duty>0.25</m_duty>", [](auto& p) { return p.mOsc->mDuty; }, 0.25f},
        {"<m_duty>1.5</m_duty>", [](auto& p) { return p.mOsc->mDuty; }, 0.5f},
        {"<m_filterConnection>0</m_filterConnection>",
         [](auto& p) { return float(p.mBiquadConnect); }, 0},
        {"<m_filterConnection>2</m_filterConnection>",
         [](auto& p) { return float(p.mBiquadConnect); }, 1},
        {"<m_biquadLevel1>2</m_biquadLevel1>", [](auto& p) { return p.mBiquad1->mLevel; },
         20.0f * std::log10(2.0f)},
        {"<m_biquadLevel1></m_biquadLevel1>", [](auto& p) { return p.mBiquad1->mLevel; }, -100},
        {"<m_biquadLevel2>inf</m_biquadLevel2>", [](auto& p) { return p.mBiquad2->mLevel; }, -100},
        {"<m_biquadLevel2>1e-10</m_biquadLevel2>", [](auto& p) { return p.mBiquad2->mLevel; },
         -200}, // unchecked
        {"<m_partialLevel>1000</m_partialLevel>", [](auto& p) { return p.mLevel; }, 60},
        {"<m_partialLevel>1e6</m_partialLevel>", [](auto& p) { return p.mLevel; }, 1},
        {"<m_partialLevel>nan</m_partialLevel>", [](auto& p) { return p.mLevel; }, 1},
        {"<m_partialLevel>0</m_partialLevel>", [](auto& p) { return p.mLevel; }, -100},
        {"<m_amdModDCOffset>0.5</m_amdModDCOffset>", [](auto& p) { return p.mAmpMod->mOffset; },
         0.5f},
        {"<m_amdModDCOffset>2</m_amdModDCOffset>", [](auto& p) { return p.mAmpMod->mOffset; }, 0},
        {"<m_ampModSource>7.9</m_ampModSource>", [](auto& p) { return float(p.mAmpMod->mDest); },
         7},
        {"<m_ampModSource>8</m_ampModSource>", [](auto& p) { return float(p.mAmpMod->mDest); }, 0},
        // Matched by exact name only; the others are ignored.
        {"<GNOTENO>60</GNOTENO><m_metallicNo>3</m_metallicNo><m_InitPhase>1</m_InitPhase>",
         baseNote, 32},
    };
    // Each case decodes into its own model, so one case's result never becomes the next case's
    // starting value.
    for (const auto& c : cases) {
        KorvoParameter fresh;
        ParameterPartial& target = *fresh.mInst[0]->mPartial[0];
        target.mBiquad1->mLevel = 0.0f;
        target.mBiquad2->mLevel = 0.0f;
        decode(*fresh.mInst[0], c.xml);
        EXPECT_NEAR(c.field(target), c.expected, 1e-4) << c.xml;
    }
}

TEST_F(Decoder, MetallicSetIsStoredUncheckedAndEndsWithTheFixedSetOff)
{
    // Set beforehand so the final check proves the decoder ends the block with the fixed set off,
    // even though the XML asks for 1.
    p.mMetallic->m_bKorvoSet = true;
    decode(inst, "<m_metallic><m_bThru>1</m_bThru><m_freqencyH>1202</m_freqencyH>"
                 "<m_freqencyL>-5</m_freqencyL><m_num>6.7</m_num><m_duty>7</m_duty>"
                 "<m_bKorvoSet>1</m_bKorvoSet></m_metallic>");
    // After the first decode, 6.7 truncates to 6. The frequencies 1202 and -5 and the duty 7 are
    // stored exactly as read, with no range check.
    const auto& m = *p.mMetallic;
    EXPECT_TRUE(m.m_bThru);
    EXPECT_EQ(m.m_freqencyH, 1202.0f);
    EXPECT_EQ(m.m_freqencyL, -5.0f);
    EXPECT_EQ(m.m_num, 6);
    EXPECT_EQ(m.m_duty, 7.0f);
    EXPECT_FALSE(m.m_bKorvoSet);

    // Values we cannot store read as 0, the count saturates, a missing field stays.
    decode(inst, "<m_metallic><m_freqencyH>nan</m_freqencyH><m_freqencyL>1e39</m_freqencyL>"
                 "<m_num>1e20</m_num></m_metallic>");
    // Only the fields present in the second block change: nan and 1e39 (too large for a float)
    // read as 0. The absent `m_bThru` and `m_duty` keep the first decode's values.
    EXPECT_EQ(m.m_freqencyH, 0.0f);
    EXPECT_EQ(m.m_freqencyL, 0.0f);
    EXPECT_EQ(m.m_num, INT_MAX);
    EXPECT_TRUE(m.m_bThru);
    EXPECT_EQ(m.m_duty, 7.0f);
}

TEST_F(Decoder, EnvelopePointsConvertTimesAndLevels)
{
    // Times arrive in samples with comma grouping and become milliseconds at 44.1 samples each, so
    // "88,200" gives 2000 ms and "1" gives about 0.0227 ms. The third field is the point's value.
    decode(inst, "<m_pitchEnv>" +
                     controlPoints({pointItem("0", "0", "2"), pointItem("88,200", "2", "0.5"),
                                    pointItem("-44,100", "-1", "9"), pointItem("1", "0", "3"),
                                    pointItem("nan", "0", "1"), pointItem("10", "0", "inf")}) +
                     "<m_envDepth>0.3</m_envDepth></m_pitchEnv>" + "<m_oscVcaParam>" +
                     controlPoints({pointItem("0", "0", "0"), pointItem("441", "0", "1")}) +
                     "<m_envDepth>0.5</m_envDepth></m_oscVcaParam>");
    const auto& pitch = p.mOsc->mPitchEnv->mPoints;
    // Six items are read and three survive: "-44,100" has a negative time, while "nan" and the inf
    // level cannot be stored.
    ASSERT_EQ(pitch.size(), 3); // negative time and unstorable numbers dropped
    EXPECT_EQ(pitch[0].x, 0.0f);
    EXPECT_EQ(pitch[0].y, 2.0f);
    EXPECT_NEAR(pitch[1].x, 0.0227f, 1e-4); // sorted in after the first two
    EXPECT_EQ(pitch[1].y, 3.0f);
    EXPECT_NEAR(pitch[2].x, 2000.0f, 1e-3);
    EXPECT_EQ(pitch[2].y, 0.5f);

    // Amplitude values are linear and become dB: 0 gives -100 and 1 gives 0. The 441 samples give
    // 10 ms, and the depth comes from the same record.
    const auto& amp = p.mOsc->mAmpEnv->mPoints;
    ASSERT_EQ(amp.size(), 2);
    EXPECT_EQ(amp[0].y, -100.0f);
    EXPECT_EQ(amp[1].y, 0.0f);
    EXPECT_NEAR(amp[1].x, 10.0f, 1e-4);
    EXPECT_EQ(p.mOsc->mAmpEnvDepth, 0.5f);
}

// The points are converted as follows: 441 gives 10 ms, 882 gives 20 and 1,323 gives 30. Values 1,
// 0.5, 0.25, 0.125, 0.1 and 0.01 give about 0, -6, -12, -18, -20 and -40 dB.
TEST_F(Decoder, EnvelopePointsOutOfOrderGoWhereTheEnvelopesOwnInsertionPutsThem)
{
    // Behind the start point and after every point of the same time, in the order read.
    decode(inst, "<m_vcaParam><m_envParam>" +
                     controlPoints({pointItem("441", "0", "1"), pointItem("882", "0", "0.5"),
                                    pointItem("441", "0", "0.25"), pointItem("441", "0", "0.125"),
                                    pointItem("1,323", "0", "1"), pointItem("441", "0", "0.1"),
                                    pointItem("0", "0", "0.01")}) +
                     "</m_envParam></m_vcaParam>");
    // Rounding to whole milliseconds and dB lets the converted points compare exactly.
    std::vector<std::pair<float, float>> got;
    for (const auto& v : p.mVca->mVcaEnv->mPoints)
        got.emplace_back(std::round(v.x), std::round(v.y));
    // Traced: the 0 ms point lands behind the first point rather than at the front. The later 10
    // ms points follow every earlier 10 ms point in reading order and come before 20 ms. The 30 ms
    // point ends the list.
    const std::vector<std::pair<float, float>> expected = {
        {10, 0}, {0, -40}, {10, -12}, {10, -18}, {10, -20}, {20, -6}, {30, 0}};
    EXPECT_EQ(got, expected);
}

TEST_F(Decoder, ListsWithoutItemsEmptyAndMissingPathsKeep)
{
    // Each list starts with one point, so a list that is emptied can be told apart from one that
    // is kept.
    for (auto* env : {p.mOsc->mPitchEnv, p.mOsc->mAmpEnv, p.mVcf->mVcfEnv, p.mVca->mVcaEnv})
        env->add({0.0f, 1.0f});
    decode(inst, "<m_pitchEnv>" + controlPoints({}) + "</m_pitchEnv>" + "<m_vcaParam><m_envParam>" +
                     controlPoints({}) + "</m_envParam></m_vcaParam>" +
                     "<m_oscVcaParam><m_envDepth>0.5</m_envDepth></m_oscVcaParam>" +
                     "<m_vcfParam><m_VCFFcEnv><m_controlPoints/></m_VCFFcEnv></m_vcfParam>");
    // An item list with no items empties the list. The oscillator record holding only a depth sets
    // the depth and leaves its list alone. The bare `m_controlPoints` element in the VCF record
    // does not empty the list either.
    EXPECT_EQ(p.mOsc->mPitchEnv->mPoints.size(), 0);
    EXPECT_EQ(p.mVca->mVcaEnv->mPoints.size(), 0);
    EXPECT_EQ(p.mOsc->mAmpEnv->mPoints.size(), 1);
    EXPECT_EQ(p.mVcf->mVcfEnv->mPoints.size(), 1);
    EXPECT_EQ(p.mOsc->mAmpEnvDepth, 0.5f);
}

TEST_F(Decoder, VcfFieldsThenItsEnvelope)
{
    // After this block the cutoff reads the `m_offsetFreq` value of 22000. A `m_bThru` of 3 reads
    // as on, and "4,410" samples become 100 ms.
    decode(inst, "<m_vcfParam><m_fc>1000</m_fc><m_resonance>100</m_resonance><m_bThru>3</m_bThru>"
                 "<m_offsetFreq>22000</m_offsetFreq><m_VCFFcEnv>" +
                     controlPoints({pointItem("0", "0", "100"), pointItem("4,410", "0", "1")}) +
                     "<m_envDepth>0.25</m_envDepth></m_VCFFcEnv>"
                     "<m_velocityDepth>0.125</m_velocityDepth></m_vcfParam>");
    const auto& vcf = *p.mVcf;
    EXPECT_EQ(vcf.mCutoff, 22000.0f);
    EXPECT_EQ(vcf.mReso, 100.0f);
    EXPECT_TRUE(vcf.mThru);
    EXPECT_EQ(vcf.mEnvDepth, 0.25f);
    EXPECT_EQ(vcf.mVeloEnvDepth, 0.125f);
    ASSERT_EQ(vcf.mVcfEnv->mPoints.size(), 2);
    EXPECT_EQ(vcf.mVcfEnv->mPoints[0].y, 100.0f);
    EXPECT_NEAR(vcf.mVcfEnv->mPoints[1].x, 100.0f, 1e-3);

    // Offset 0, resonance 101 and velocity depth 2 are all out of range, so the earlier values
    // stay.
    decode(inst, "<m_vcfParam><m_offsetFreq>0</m_offsetFreq><m_resonance>101</m_resonance>"
                 "<m_velocityDepth>2</m_velocityDepth></m_vcfParam>");
    EXPECT_EQ(vcf.mCutoff, 22000.0f);
    EXPECT_EQ(vcf.mReso, 100.0f);
    EXPECT_EQ(vcf.mVeloEnvDepth, 0.125f);
    EXPECT_EQ(vcf.mVcfEnv->mPoints.size(), 2); // no path to a list: kept
}

using Curve = std::vector<std::pair<float, float>>;

// Copies the curve into plain pairs so that whole curves compare with one `EXPECT_EQ`.
Curve curveOf(const ParameterPartial& p)
{
    Curve c;
    for (const auto& v : p.mOsc->mWaveShape->mPoints)
        c.emplace_back(v.x, v.y);
    return c;
}

TEST_F(Decoder, CurveReachesBothEnds)
{
    struct Case
    {
        std::vector<std::string> items;
        Curve expected;
    };
    // A first item inside the range gets a padding point at x = -1 with its own y, and the last
    // item's y is repeated at x = 1. For example, (-0.5, 0) and (0.5, 1) become four points. An
    // empty list gives the straight line from (-1,-1) to (1,1).
    const Case cases[] = {
        {{pointItem("0", "-1", "-1"), pointItem("0", "0", "0.5"), pointItem("0", "1", "1")},
         {{-1, -1}, {0, 0.5f}, {1, 1}}},
        {{pointItem("0", "-0.5", "0"), pointItem("0", "0.5", "1")},
         {{-1, 0}, {-0.5f, 0}, {0.5f, 1}, {1, 1}}},
        // Padding only before a first item inside the range; duplicates skipped; the
        // last item's value is held to x = 1.
        {{pointItem("0", "-1", "0.25"), pointItem("0", "0.5", "1"), pointItem("0", "0.5", "1"),
          pointItem("0", "-0.5", "0.5")},
         {{-1, 0.25f}, {-0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f}}},
        // An item we cannot read is no first item.
        {{pointItem("0", "nan", "0"), pointItem("0", "0", "0.5")},
         {{-1, 0.5f}, {0, 0.5f}, {1, 0.5f}}},
        {{}, {{-1, -1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        KorvoParameter fresh;
        decode(*fresh.mInst[0],
               "<m_waveShaping>" + controlPoints(c.items) + "<m_bThru>1</m_bThru></m_waveShaping>");
        EXPECT_EQ(curveOf(*fresh.mInst[0]->mPartial[0]), c.expected) << c.items.size();
        EXPECT_TRUE(fresh.mInst[0]->mPartial[0]->mOsc->mWaveShapeThru);
    }

    // Without a path to the list the curve stays as it was.
    const Curve before = curveOf(p);
    // This block has a level but no point list.
    decode(inst, "<m_waveShaping><m_level>1</m_level></m_waveShaping>");
    EXPECT_EQ(curveOf(p), before);
}

TEST_F(Decoder, Biquad)
{
    // `parse` returns an owning pointer. `.get()` lends the element to `DecodeBiquad` while the
    // temporary lives to the end of the full statement.
    const auto biquad = [](const std::string& fields) {
        return parse("<m_biquad1>" + fields + "</m_biquad1>");
    };
    ParameterBiquad& b = *p.mBiquad1;
    // Gain is linear and stored in dB: 2 gives 6.0206. Q 99.5 and frequency 20 are accepted as
    // read.
    DecodeBiquad(biquad("<m_type>3</m_type><m_fs>44100</m_fs><m_freq>20</m_freq>"
                        "<m_gain>2</m_gain><m_q>99.5</m_q><m_bThru>1</m_bThru>")
                     .get(),
                 &b);
    EXPECT_EQ(b.mType, 3);
    EXPECT_EQ(b.mFreq, 20.0f);
    EXPECT_NEAR(b.mGain, 6.0206f, 1e-4);
    EXPECT_EQ(b.mQual, 99.5f);
    EXPECT_TRUE(b.mThru);

    DecodeBiquad(biquad("<m_type>7</m_type><m_freq>22000</m_freq><m_q>100</m_q>"
                        "<m_gain>1e6</m_gain><m_bThru>0</m_bThru>")
                     .get(),
                 &b);
    // Type 7, frequency 22000, Q 100 and gain 1e6 are each rejected, keeping the previous values.
    // Only `m_bThru` 0 is applied.
    EXPECT_EQ(b.mType, 3);
    EXPECT_EQ(b.mFreq, 20.0f);
    EXPECT_EQ(b.mQual, 99.5f);
    EXPECT_NEAR(b.mGain, 6.0206f, 1e-4);
    EXPECT_FALSE(b.mThru);

    // atoi past the int range saturates (and is dropped); a gain of 0 is -100 dB.
    DecodeBiquad(biquad("<m_type>99999999999999999999</m_type><m_gain>0</m_gain>"
                        "<M_Q>0</M_Q><m_freq>nan</m_freq>")
                     .get(),
                 &b);
    // `M_Q` differs in case from `m_q`, so it is ignored like any other unknown name, and the nan
    // frequency is dropped.
    EXPECT_EQ(b.mType, 3);
    EXPECT_EQ(b.mGain, -100.0f);
    EXPECT_EQ(b.mQual, 99.5f);
    EXPECT_EQ(b.mFreq, 20.0f);

    // Through the partial: m_biquad2 reaches the second biquad.
    decode(inst, "<m_biquad2><m_type>6</m_type></m_biquad2>");
    EXPECT_EQ(p.mBiquad2->mType, 6);
}

TEST_F(Decoder, PostsTheCodeOfWhatChangedAndNothingForEqualValues)
{
    const std::pair<std::string, int> cases[] = {
        {"<gNoteNo>60</gNoteNo>", N::chg_osc},
        {"<gNoteNo>32</gNoteNo>", -1}, // unchanged
        {"<m_detune>150</m_detune>", -1},
        {"<m_filterConnection>0</m_filterConnection>", N::chg_partial},
        {"<m_partialLevel>2</m_partialLevel>", N::chg_partial},
        {"<m_biquadLevel2>1</m_biquadLevel2>", N::chg_biquad},
        {"<m_biquad1><m_q>2</m_q></m_biquad1>", N::chg_biquad},
        {"<m_ampModSource>3</m_ampModSource>", N::chg_amp_mod},
        {"<m_metallic/>", -1}, // the fixed set is already off
        {"<m_metallic><m_num>3</m_num></m_metallic>", N::chg_metallic},
        {"<m_pitchEnv>" + controlPoints({pointItem("0", "0", "1")}) + "</m_pitchEnv>",
         N::chg_pitch_env},
        {"<m_vcaParam><m_envParam>" + controlPoints({}) + "</m_envParam></m_vcaParam>", N::chg_osc},
        {"<m_vcfParam><m_VCFFcEnv>" + controlPoints({}) + "</m_VCFFcEnv></m_vcfParam>", N::chg_vcf},
        {"<m_waveShaping>" + controlPoints({}) + "</m_waveShaping>", N::chg_wave_shape},
        {"<m_waveShaping><m_bThru>1</m_bThru></m_waveShaping>", N::chg_osc},
    };
    for (const auto& c : cases) {
        KorvoParameter fresh;
        // Reset to -1 so that a result of -1 means the decode posted no change code. Values equal
        // to the defaults, or dropped ones like detune 150, leave it there.
        fresh.mNotify->mChangeType = -1;
        decode(*fresh.mInst[0], c.first);
        EXPECT_EQ(fresh.mNotify->mChangeType.load(), c.second) << c.first;
    }
}

TEST_F(Decoder, KickFileDecodesIntoKnownValues)
{
    std::unique_ptr<juce::XmlElement> doc;
    // The file must parse before `applyInstrumentDocument` is given the document; the `ASSERT`
    // stops the test otherwise.
    ASSERT_EQ(
        ParamImport::readInstrumentFile(testFile("Kick.prm").getFullPathName().toStdString(), doc),
        ParamImport::InstrumentRead::parsed);
    ParamImport::applyInstrumentDocument(*doc, model, 0);
    EXPECT_EQ(inst.mName, "Kick");
    EXPECT_EQ(inst.mNoteNum, 35); // m_voiceNo 0 leaves the note
    EXPECT_EQ(inst.mLevel, 0.0f);
    EXPECT_EQ(p.mOsc->mType, 2);
    EXPECT_EQ(p.mOsc->mBaseNoteNum, 60);
    EXPECT_TRUE(p.mMetallic->m_bThru);
    EXPECT_EQ(p.mMetallic->m_freqencyH, 1202.0f);
    EXPECT_EQ(p.mMetallic->m_num, 6);
    EXPECT_EQ(curveOf(p), (Curve{{-1, -1}, {1, 1}}));
    EXPECT_TRUE(p.mOsc->mWaveShapeThru);
    EXPECT_EQ(p.mBiquad1->mLevel, 0.0f);
    EXPECT_NEAR(p.mBiquad1->mQual, 0.707f, 1e-6);
    EXPECT_EQ(p.mVcf->mCutoff, 100.0f);
    EXPECT_EQ(p.mVcf->mReso, 1.5f);
    EXPECT_EQ(p.mVcf->mVeloEnvDepth, 0.0f);
    ASSERT_EQ(p.mVca->mVcaEnv->mPoints.size(), 2);
    EXPECT_EQ(p.mVca->mVcaEnv->mPoints[0].y, 0.0f);
    EXPECT_NEAR(p.mVca->mVcaEnv->mPoints[1].x, 2000.0f, 1e-3);
    EXPECT_NEAR(p.mVca->mVcaEnv->mPoints[1].y, -100.0f, 1e-3);
    // The file's partial level of linear 0.7 is stored as about -3.1 dB. The second partial keeps
    // type 0.
    EXPECT_NEAR(p.mLevel, 20.0f * std::log10(0.7f), 1e-5);
    EXPECT_EQ(inst.mPartial[1]->mOsc->mType, 0);
}

TEST_F(Decoder, OlderFilesLackRecordsThatStayAsTheyWere)
{
    std::unique_ptr<juce::XmlElement> doc;
    ASSERT_EQ(ParamImport::readInstrumentFile(
                  testFile("Version0.prm").getFullPathName().toStdString(), doc),
              ParamImport::InstrumentRead::parsed);
    // Set to values the file cannot produce, so their survival shows that records absent from an
    // older file are not reset.
    p.mMetallic->m_freqencyH = 777.0f;
    p.mVcf->mVeloEnvDepth = 0.3f;
    ParamImport::applyInstrumentDocument(*doc, model, 0);
    EXPECT_EQ(inst.mName, "Old");
    EXPECT_EQ(p.mOsc->mBaseNoteNum, 60);
    EXPECT_EQ(p.mMetallic->m_freqencyH, 777.0f);
    EXPECT_EQ(p.mVcf->mVeloEnvDepth, 0.3f);
    // The instrument level 0.75 is linear in the file and ends up as about -2.5 dB.
    EXPECT_NEAR(inst.mLevel, 20.0f * std::log10(0.75f), 1e-5);
}

} // namespace
} // namespace korvo::plg::test
