/*
 * Checks the parameter records of a drum voice: the defaults each record starts with, and the rule
 * that copying a record takes its values but keeps the destination's identifiers, bypass and list
 * display state. The static_asserts pin field types, so a type change fails at compile time rather
 * than in a file test. Two listsOf overloads give the five envelope lists of a partial in one
 * fixed order. makeDistinct and the copy tests walk those lists in step for a source and a
 * destination. makeDistinct moves every copied field off its default and gives every kept field a
 * marker, so each check can tell which side a value came from.
 */
#include "engine/model/KitGlobals.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/ParameterDrum.h"
#include "engine/model/VoiceParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Types that show in the instrument file's bytes.
static_assert(std::is_same_v<decltype(VCFParam::m_fs), int>);
static_assert(std::is_same_v<decltype(BiquadParam::m_fs), double>);
// m_bThru and Sustain are signed char rather than bool, so the tests compare them with 0 and 1
// instead of EXPECT_TRUE.
static_assert(std::is_same_v<decltype(MetallicParam::m_bThru), signed char>);
static_assert(std::is_same_v<decltype(ControlPoint::Sustain), signed char>);
static_assert(std::is_same_v<decltype(PartialParam::gNoteNo), int>);

// Every envelope list of a partial, in a fixed order.
std::vector<const ControlPointList*> listsOf(const PartialParam& p)
{
    // The order is pitch, oscillator VCA, wave shaping, VCF cutoff, then VCA. The copy test pairs
    // source and destination lists by index, so both overloads must keep this same order.
    return {&p.m_pitchEnv.m_controlPoints, &p.m_oscVcaParam.m_controlPoints,
            &p.m_waveShaping.m_controlPoints, &p.m_vcfParam.m_VCFFcEnv.m_controlPoints,
            &p.m_vcaParam.m_envParam.m_controlPoints};
}
// The mutable twin lets makeDistinct add points and set list fields; it must name the same five
// fields in the same order as the const overload.
std::vector<ControlPointList*> listsOf(PartialParam& p)
{
    return {&p.m_pitchEnv.m_controlPoints, &p.m_oscVcaParam.m_controlPoints,
            &p.m_waveShaping.m_controlPoints, &p.m_vcfParam.m_VCFFcEnv.m_controlPoints,
            &p.m_vcaParam.m_envParam.m_controlPoints};
}

// Gives every copied value of a partial a non-default value and every kept field a marker.
void makeDistinct(PartialParam& p, int seed)
{
    // With seed k, gNoteNo becomes 40 + k; the self-assignment test relies on seed 2 giving 42.
    p.gNoteNo = 40 + seed;
    p.m_detune = 0.1 * seed;
    p.m_type = SQUARE;
    p.m_metallicNo = 3 + seed;
    p.m_duty = 0.25;
    p.m_InitPhase = 1.5;
    // Set to 0 against its default of 1 because assignment keeps the destination's bypass; a 0
    // appearing in a copy would show it had been copied.
    p.m_metallic.m_bThru = 0;
    p.m_metallic.m_freqencyH = 5000;
    p.m_metallic.m_freqencyL = 300;
    p.m_metallic.m_num = 4;
    p.m_metallic.m_duty = 0.3;
    p.m_metallic.m_bKorvoSet = true;
    p.m_pitchEnv.m_envDepth = 12.0;
    p.m_oscVcaParam.m_envDepth = 0.5;
    p.m_waveShaping.m_level = 0.8;
    p.m_waveShaping.m_bThru = false;
    p.m_filterConnection = FC_PARALLEL;
    p.m_biquadLevel1 = 0.3;
    p.m_biquadLevel2 = 0.4;
    p.m_biquad1.m_type = BQF_PEAKING;
    p.m_biquad1.m_fs = 48000.0;
    p.m_biquad1.m_freq = 2500.0;
    p.m_biquad1.m_gain = 2.0;
    p.m_biquad1.m_q = 3.0;
    p.m_biquad1.m_bThru = false;
    p.m_biquad2.m_type = BQF_LOWSHELF;
    p.m_vcfParam.m_fc = 3000.0;
    p.m_vcfParam.m_fs = 48000;
    p.m_vcfParam.m_resonance = 4.0;
    p.m_vcfParam.m_bThru = false;
    p.m_vcfParam.m_offsetFreq = 50.0;
    p.m_vcfParam.m_VCFFcEnv.m_envDepth = 0.6;
    p.m_vcfParam.m_velocityDepth = 0.9;
    p.m_vcaParam.m_envParam.m_envDepth = 0.7;
    p.m_partialLevel = 0.55;
    p.m_amdModDCOffset = 0.2;
    p.m_ampModSource = AMP_MOD_PARTIAL3;
    p.m_bMute = 1;
    // n numbers the lists 0 to 4 in listsOf order.
    int n = 0;
    for (ControlPointList* l : listsOf(p)) {
        // Each list gets two points: the first with flags true, false and the second with false,
        // true. The second point's x is shifted by 0.001 times n, so each list differs; for
        // example seed 1 on the third list gives 0.02 times 2 plus 0.002, which is 0.042.
        l->AddPoint(0.01 * (seed + 1), 0.5, true, false);
        l->AddPoint(0.02 * (seed + 1) + 0.001 * n, 0.25, false, true);
        // Display fields get seed-based values that the destination must not take; seed 1 gives
        // colour 0x222222 and alphas 101 and 51.
        l->m_color = 0x111111 * (seed + 1);
        l->m_activeAlpha = 100 + seed;
        l->m_inactiveAlpha = 50 + seed;
        // m_bActive is true for odd seeds, and m_envID runs 0 to 4 across the lists, so copying
        // either one is visible.
        l->m_bActive = seed % 2 == 1;
        l->m_partial = static_cast<PARTIAL_ID>(seed % 8);
        l->m_envID = static_cast<ENV_ID>(n % 5);
        ++n;
    }
}

// Inside a VoiceParam, partial k gets m_id 2 + k and its VCA envelope id 13 + k, while the other
// three envelopes keep 12. For example, partial 3 has ids 5 and 16.
TEST(ParameterRecords, FreshVoiceParamDefaults)
{
    VoiceParam v;
    EXPECT_EQ(v.m_name, L"NO NAME");
    EXPECT_FALSE(v.m_bON);
    EXPECT_EQ(v.m_voiceNo, -1);
    EXPECT_EQ(v.m_voiceLevel, 1.0);
    EXPECT_EQ(v.m_voicePan, 0.5);
    EXPECT_EQ(v.m_noteOffAction, 0);
    for (int k = 0; k < 8; ++k) {
        const PartialParam& p = v.m_partialParam[k];
        EXPECT_EQ(p.m_id, 2 + k);
        EXPECT_EQ(p.m_vcaParam.m_envParam.m_id, 13 + k);
        EXPECT_EQ(p.m_pitchEnv.m_id, 12);
        EXPECT_EQ(p.m_oscVcaParam.m_id, 12);
        EXPECT_EQ(p.m_vcfParam.m_VCFFcEnv.m_id, 12);
        EXPECT_EQ(p.m_type, SAW);
        EXPECT_EQ(p.m_partialLevel, 0.0);
        EXPECT_EQ(p.m_pitchEnv.m_envDepth, 0.0);
        EXPECT_EQ(p.m_oscVcaParam.m_envDepth, 1.0);
        EXPECT_EQ(p.m_vcfParam.m_VCFFcEnv.m_envDepth, 1.0);
        EXPECT_EQ(p.m_vcaParam.m_envParam.m_envDepth, 1.0);
        // Every list starts empty, with no undo history and colour 255.
        for (const ControlPointList* l : listsOf(p)) {
            EXPECT_EQ(l->Count(), 0);
            EXPECT_TRUE(l->IsUndoEmpty());
            EXPECT_EQ(l->m_color, 255);
        }
    }
}

// A standalone PartialParam shows the record-level defaults before any VoiceParam renumbers it.
TEST(ParameterRecords, FreshPartialAndSubRecordDefaults)
{
    PartialParam p;
    EXPECT_EQ(p.m_id, 0);
    EXPECT_EQ(p.gNoteNo, 60);
    EXPECT_EQ(p.m_detune, 0.0);
    EXPECT_EQ(p.m_metallicNo, 0);
    EXPECT_EQ(p.m_duty, 0.5);
    EXPECT_EQ(p.m_InitPhase, 0.0);
    EXPECT_EQ(p.m_filterConnection, FC_SERIAL);
    EXPECT_EQ(p.m_biquadLevel1, 1.0);
    EXPECT_EQ(p.m_biquadLevel2, 1.0);
    EXPECT_EQ(p.m_amdModDCOffset, 0.0);
    EXPECT_EQ(p.m_ampModSource, AMP_MOD_NONE);
    EXPECT_EQ(p.m_bMute, 0);
    EXPECT_EQ(p.m_vcaParam.m_envParam.m_id, 12); // 13 + k only inside a VoiceParam

    const MetallicParam& m = p.m_metallic;
    EXPECT_EQ(m.m_bThru, 1);
    EXPECT_EQ(m.m_freqencyH, 1202.0);
    EXPECT_EQ(m.m_freqencyL, 400.0);
    EXPECT_EQ(m.m_num, 6);
    EXPECT_EQ(m.m_duty, 0.5);
    EXPECT_FALSE(m.m_bKorvoSet);

    EXPECT_EQ(p.m_waveShaping.m_level, 1.0);
    EXPECT_TRUE(p.m_waveShaping.m_bThru);

    const BiquadParam& b = p.m_biquad1;
    EXPECT_EQ(b.m_type, BQF_LPF);
    EXPECT_EQ(b.m_fs, 44100.0);
    EXPECT_EQ(b.m_freq, 1000.0);
    EXPECT_EQ(b.m_gain, 1.0);
    EXPECT_TRUE(b.m_bThru);
    // The single-precision 0.707 widened, bit for bit.
    const double q = 0.7070000171661377;
    // memcmp compares the bits, so a q of exactly 0.707 as a double would fail this check.
    EXPECT_EQ(std::memcmp(&b.m_q, &q, sizeof q), 0);

    const VCFParam& f = p.m_vcfParam;
    EXPECT_EQ(f.m_fc, 1000.0);
    EXPECT_EQ(f.m_fs, 44100);
    EXPECT_EQ(f.m_resonance, 1.5);
    EXPECT_TRUE(f.m_bThru);
    EXPECT_EQ(f.m_offsetFreq, 100.0);
    EXPECT_EQ(f.m_velocityDepth, 0.0);
}

// The source is filled with makeDistinct values and with identifier markers, then each field group
// of the destination is checked as either kept or copied.
TEST(ParameterRecords, VoiceAssignmentCopiesValuesAndKeepsIdentifiersAndListDisplay)
{
    VoiceParam src;
    src.m_name = L"Kick \u00e9";
    src.m_bON = true;
    src.m_voiceNo = 7;
    src.m_voiceLevel = 0.25;
    src.m_voicePan = 0.1;
    src.m_noteOffAction = 3;
    for (int k = 0; k < 8; ++k) {
        // Source ids 100 + k, 200 and 300 differ from every default, so a copied identifier would
        // show.
        src.m_partialParam[k].m_id = 100 + k;
        src.m_partialParam[k].m_pitchEnv.m_id = 200;
        src.m_partialParam[k].m_vcaParam.m_envParam.m_id = 300;
        makeDistinct(src.m_partialParam[k], k);
    }

    VoiceParam dst;
    // Partial 4's bypass is set to its default of 1, and every partial of dst must still hold 1
    // after assignment even though each source partial holds 0.
    dst.m_partialParam[4].m_metallic.m_bThru = 1;
    dst = src;

    EXPECT_EQ(dst.m_name, src.m_name);
    EXPECT_TRUE(dst.m_bON);
    EXPECT_EQ(dst.m_voiceNo, 7);
    EXPECT_EQ(dst.m_voiceLevel, 0.25);
    EXPECT_EQ(dst.m_voicePan, 0.1);
    EXPECT_EQ(dst.m_noteOffAction, 3);
    for (int k = 0; k < 8; ++k) {
        const PartialParam& s = src.m_partialParam[k];
        const PartialParam& d = dst.m_partialParam[k];
        // Kept: identifiers, the metallic bypass.
        EXPECT_EQ(d.m_id, 2 + k);
        EXPECT_EQ(d.m_pitchEnv.m_id, 12);
        EXPECT_EQ(d.m_vcaParam.m_envParam.m_id, 13 + k);
        EXPECT_EQ(d.m_metallic.m_bThru, 1);
        // Copied values.
        EXPECT_EQ(d.gNoteNo, s.gNoteNo);
        EXPECT_EQ(d.m_detune, s.m_detune);
        EXPECT_EQ(d.m_type, SQUARE);
        EXPECT_EQ(d.m_metallicNo, s.m_metallicNo);
        EXPECT_EQ(d.m_duty, 0.25);
        EXPECT_EQ(d.m_InitPhase, 1.5);
        EXPECT_EQ(d.m_metallic.m_freqencyH, 5000);
        EXPECT_EQ(d.m_metallic.m_freqencyL, 300);
        EXPECT_EQ(d.m_metallic.m_num, 4);
        EXPECT_EQ(d.m_metallic.m_duty, 0.3);
        EXPECT_TRUE(d.m_metallic.m_bKorvoSet);
        EXPECT_EQ(d.m_pitchEnv.m_envDepth, 12.0);
        EXPECT_EQ(d.m_oscVcaParam.m_envDepth, 0.5);
        EXPECT_EQ(d.m_waveShaping.m_level, 0.8);
        EXPECT_FALSE(d.m_waveShaping.m_bThru);
        EXPECT_EQ(d.m_filterConnection, FC_PARALLEL);
        EXPECT_EQ(d.m_biquadLevel1, 0.3);
        EXPECT_EQ(d.m_biquadLevel2, 0.4);
        EXPECT_EQ(d.m_biquad1.m_type, BQF_PEAKING);
        EXPECT_EQ(d.m_biquad1.m_fs, 48000.0);
        EXPECT_EQ(d.m_biquad1.m_freq, 2500.0);
        EXPECT_EQ(d.m_biquad1.m_gain, 2.0);
        EXPECT_EQ(d.m_biquad1.m_q, 3.0);
        EXPECT_FALSE(d.m_biquad1.m_bThru);
        EXPECT_EQ(d.m_biquad2.m_type, BQF_LOWSHELF);
        EXPECT_EQ(d.m_vcfParam.m_fc, 3000.0);
        EXPECT_EQ(d.m_vcfParam.m_fs, 48000);
        EXPECT_EQ(d.m_vcfParam.m_resonance, 4.0);
        EXPECT_FALSE(d.m_vcfParam.m_bThru);
        EXPECT_EQ(d.m_vcfParam.m_offsetFreq, 50.0);
        EXPECT_EQ(d.m_vcfParam.m_VCFFcEnv.m_envDepth, 0.6);
        EXPECT_EQ(d.m_vcfParam.m_velocityDepth, 0.9);
        EXPECT_EQ(d.m_vcaParam.m_envParam.m_envDepth, 0.7);
        EXPECT_EQ(d.m_partialLevel, 0.55);
        EXPECT_EQ(d.m_amdModDCOffset, 0.2);
        EXPECT_EQ(d.m_ampModSource, AMP_MOD_PARTIAL3);
        EXPECT_EQ(d.m_bMute, 1);
        // Lists: points deep-copied, m_bActive and m_envID taken, display and undo kept.
        const auto sl = listsOf(s);
        const auto dl = listsOf(d);
        for (std::size_t i = 0; i < sl.size(); ++i) {
            ASSERT_EQ(dl[i]->Count(), 2);
            for (int j = 0; j < 2; ++j) {
                // Different pointers with equal contents show each point was newly allocated and
                // not shared with the source.
                EXPECT_NE(dl[i]->list[j], sl[i]->list[j]);
                EXPECT_EQ(dl[i]->list[j]->m_sample, sl[i]->list[j]->m_sample);
                EXPECT_EQ(dl[i]->list[j]->bFixedX, sl[i]->list[j]->bFixedX);
            }
            EXPECT_EQ(dl[i]->m_bActive, sl[i]->m_bActive);
            EXPECT_EQ(dl[i]->m_envID, sl[i]->m_envID);
            // Display fields and undo history stay at dst's own defaults: 255 for colour and both
            // alphas, and PARTIAL_0. The source had 0x111111 times (k + 1) and alphas 100 + k and
            // 50 + k.
            EXPECT_EQ(dl[i]->m_color, 255);
            EXPECT_EQ(dl[i]->m_activeAlpha, 255);
            EXPECT_EQ(dl[i]->m_inactiveAlpha, 255);
            EXPECT_EQ(dl[i]->m_partial, PARTIAL_0);
            EXPECT_TRUE(dl[i]->IsUndoEmpty());
        }
    }

    // Editing the source afterwards leaves the copy alone.
    src.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints.list[0]->Sample(12345);
    EXPECT_NE(dst.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints.list[0]->m_sample, 12345);
}

// Assigning a record to itself must not rebuild its lists: the point pointers and undo depth stay
// the same, and the kept bypass stays 0 instead of resetting to 1.
TEST(ParameterRecords, SelfAssignmentLeavesTheRecordUnchanged)
{
    VoiceParam v;
    makeDistinct(v.m_partialParam[2], 2);
    auto& vca = v.m_partialParam[2].m_vcaParam.m_envParam.m_controlPoints;
    // Snapshots of the point pointer vector and undo depth; comparing them afterwards reveals any
    // reallocation.
    const auto points = vca.list;
    const auto undo = vca.m_undoStack.size();
    // same aliases v, so the next line assigns v to itself.
    const VoiceParam& same = v;
    v = same;
    EXPECT_EQ(vca.list, points);
    EXPECT_EQ(vca.m_undoStack.size(), undo);
    EXPECT_EQ(v.m_partialParam[2].m_metallic.m_bThru, 0);
    EXPECT_EQ(v.m_partialParam[2].gNoteNo, 42);
}

// Copy construction must match a default construction followed by assignment. That means fresh ids
// 2 + k and 13 + k, bypass 1 and copied values. The lists hold the source's two points but keep
// the default display and have no undo history.
TEST(ParameterRecords, CopyConstructionIsConstructThenAssign)
{
    VoiceParam src;
    for (int k = 0; k < 8; ++k) {
        // The source id 50 must be ignored; the copy still numbers its partials 2 + k.
        src.m_partialParam[k].m_id = 50;
        makeDistinct(src.m_partialParam[k], k);
    }
    VoiceParam copy(src);
    for (int k = 0; k < 8; ++k) {
        const PartialParam& c = copy.m_partialParam[k];
        EXPECT_EQ(c.m_id, 2 + k);
        EXPECT_EQ(c.m_vcaParam.m_envParam.m_id, 13 + k);
        EXPECT_EQ(c.m_metallic.m_bThru, 1);
        EXPECT_EQ(c.gNoteNo, 40 + k);
        for (const ControlPointList* l : listsOf(c)) {
            EXPECT_EQ(l->Count(), 2);
            EXPECT_EQ(l->m_color, 255);
            EXPECT_TRUE(l->IsUndoEmpty());
        }
    }

    // The sub-records follow the same rule on their own.
    MetallicParam m;
    m.m_bThru = 0;
    m.m_num = 9;
    // The MetallicParam copy keeps its own default bypass of 1 but takes m_num 9.
    MetallicParam mc(m);
    EXPECT_EQ(mc.m_bThru, 1);
    EXPECT_EQ(mc.m_num, 9);

    EnvParam e;
    e.m_id = 77;
    e.m_envDepth = 0.3;
    e.m_controlPoints.AddPoint(0.5, 0.5, false, false);
    // The EnvParam copy resets m_id to 12, takes depth 0.3 and gets its own copy of the single
    // point.
    EnvParam ec(e);
    EXPECT_EQ(ec.m_id, 12);
    EXPECT_EQ(ec.m_envDepth, 0.3);
    ASSERT_EQ(ec.m_controlPoints.Count(), 1);
    EXPECT_NE(ec.m_controlPoints.list[0], e.m_controlPoints.list[0]);
    EXPECT_TRUE(ec.m_controlPoints.IsUndoEmpty());
}

// NoiseGeneratorParam starts with 32 metallic records at MetallicParam defaults. Assigning to it
// leaves the target's vector untouched, keeping the same pointers and values.
TEST(ParameterRecords, NoiseGeneratorHoldsThirtyTwoDefaultsAndAssignsNothing)
{
    NoiseGeneratorParam target;
    EXPECT_EQ(target.m_id, 0);
    ASSERT_EQ(target.Metallic.size(), 32u);
    for (const auto& m : target.Metallic) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->m_bThru, 1);
        EXPECT_EQ(m->m_freqencyH, 1202.0);
        EXPECT_EQ(m->m_freqencyL, 400.0);
        EXPECT_EQ(m->m_num, 6);
        EXPECT_EQ(m->m_duty, 0.5);
        EXPECT_FALSE(m->m_bKorvoSet);
    }
    target.Metallic[3]->m_num = 11;
    // A copy of the pointer vector; equality afterwards shows no element was replaced or freed.
    const auto before = target.Metallic;

    NoiseGeneratorParam source;
    source.Metallic[3]->m_num = 2;
    // The source shrinks to 31 entries, so an assignment that copied the vector would change the
    // target's size.
    source.Metallic.pop_back();
    target = source;
    EXPECT_EQ(target.Metallic, before);
    EXPECT_EQ(target.Metallic[3]->m_num, 11);
}

// drum.VoiceParam is compared with the address of gVoiceParam itself, while
// drum.NoiseGeneratorParam holds the current value of gNoiseParam.
TEST(ParameterRecords, ParameterDrumPointsAtTheKit)
{
    ParameterDrum drum;
    EXPECT_EQ(drum.type, L"ALL");
    EXPECT_FALSE(drum.ManualOffsetNote);
    EXPECT_EQ(drum.VoiceParam, &gVoiceParam);
    EXPECT_EQ(drum.NoiseGeneratorParam, gNoiseParam);
}

} // namespace
