/*
 * Tests cover the kit-wide globals and the default kit that InitKitModel builds: the note, level,
 * pan and code tables, 16 voice slots of 8 partials, their default breakpoints and undo histories,
 * and ResetKitModel's return to initial values. The DefaultKit fixture builds the kit before each
 * test and resets it after, so tests can mutate the globals freely. A static object reads the
 * globals before main to show that the class-type tables already hold their values then.
 */
#include "engine/model/DefaultVoiceParam.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/VoiceParam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Read during static initialisation, before main: the class-type kit globals must already be
// usable from another static object's constructor.
struct SeenBeforeMain
{
    // Runs before InitKitModel, so the code table and title already hold their values while
    // gVoiceParam is still empty.
    SeenBeforeMain()
        : firstCode(g_ptszInst[0]), lastCode(g_ptszInst[15]), title(g_WindowTitile),
          voices(gVoiceParam.size())
    {
        gVoiceParam.reserve(16); // writable too
    }
    std::wstring firstCode, lastCode, title;
    std::size_t voices;
};
SeenBeforeMain seenBeforeMain;

TEST(KitGlobals, UsableDuringStaticInitialisation)
{
    EXPECT_EQ(seenBeforeMain.firstCode, L"BD");
    EXPECT_EQ(seenBeforeMain.lastCode, L"MA");
    EXPECT_EQ(seenBeforeMain.title, L"NO TITLE");
    EXPECT_EQ(seenBeforeMain.voices, 0u);
}

// Tearing down with ResetKitModel keeps one test's edits to the globals from reaching later tests.
class DefaultKit : public ::testing::Test
{
protected:
    void SetUp() override { InitKitModel(); }
    void TearDown() override { ResetKitModel(); }
};

TEST_F(DefaultKit, GlobalsAfterStartUp)
{
    const int notes[16] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
    const wchar_t* codes[16] = {L"BD", L"SD", L"LT", L"MT", L"HT", L"RS", L"CP", L"CB",
                                L"CY", L"OH", L"CH", L"LC", L"MC", L"HC", L"CL", L"MA"};
    ASSERT_EQ(gNumOfVoice, 16);
    ASSERT_EQ(gVoiceParam.size(), 16u);
    ASSERT_NE(gNoiseParam, nullptr);
    EXPECT_EQ(gNoiseParam->Metallic.size(), 32u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gNoteNo[i], notes[i]) << i;
        EXPECT_EQ(gInstLevel[i], 1.0);
        EXPECT_EQ(gInstPan[i], 0.5);
        EXPECT_EQ(g_ptszInst[i], codes[i]);
    }
    EXPECT_EQ(gpCurEditVoice, nullptr);
    EXPECT_EQ(g_curEditInst, -1);
    EXPECT_EQ(g_WindowTitile, L"NO TITLE");
    EXPECT_EQ(gSamplerate, 44100);
    EXPECT_EQ(gNearZero, 1e-05);
}

// Only partial 0 is SAW at level 0.7 with its VCF active; partials 1–7 are NOP at level 0 with the
// VCF bypassed. Partial ids run 2..9 and VCA envelope ids run 13..20.
TEST_F(DefaultKit, EverySlotIsTheBuiltInInstrument)
{
    for (int i = 0; i < 16; ++i) {
        const VoiceParam& v = *gVoiceParam[i];
        EXPECT_EQ(v.m_voiceNo, i);
        EXPECT_TRUE(v.m_bON);
        EXPECT_EQ(v.m_name, L"NO NAME");
        EXPECT_EQ(v.m_voiceLevel, 1.0);
        EXPECT_EQ(v.m_voicePan, 0.5);
        for (int k = 0; k < 8; ++k) {
            const PartialParam& p = v.m_partialParam[k];
            EXPECT_EQ(p.m_type, k == 0 ? SAW : NOP) << i << "/" << k;
            EXPECT_EQ(p.m_partialLevel, k == 0 ? 0.7 : 0.0);
            EXPECT_EQ(p.m_vcfParam.m_bThru, k != 0);
            EXPECT_TRUE(p.m_biquad1.m_bThru);
            EXPECT_TRUE(p.m_biquad2.m_bThru);
            EXPECT_TRUE(p.m_waveShaping.m_bThru);
            EXPECT_EQ(p.m_filterConnection, FC_SERIAL);
            EXPECT_EQ(p.m_pitchEnv.m_envDepth, 0.0);
            EXPECT_EQ(p.m_vcaParam.m_envParam.m_envDepth, 1.0);
            EXPECT_EQ(p.m_id, 2 + k);
            EXPECT_EQ(p.m_vcaParam.m_envParam.m_id, 13 + k);
        }
    }
}

struct ExpectedPoint
{
    int sample;
    double x, y;
    bool fixX, fixY;
};

// Checks count, history and every point's position, value, fixed axes and Type against the list,
// in list order.
void expectPoints(const ControlPointList& l, std::initializer_list<ExpectedPoint> expected,
                  const char* what)
{
    ASSERT_EQ(l.Count(), static_cast<int>(expected.size())) << what;
    // One snapshot per added point: the states before each addition.
    EXPECT_EQ(l.m_undoStack.size(), expected.size()) << what;
    EXPECT_TRUE(l.IsRedoEmpty()) << what;
    int i = 0;
    for (const ExpectedPoint& e : expected) {
        const ControlPoint& p = *l.list[i++];
        EXPECT_EQ(p.m_sample, e.sample) << what << " point " << i;
        EXPECT_DOUBLE_EQ(p.m_x, e.x) << what << " point " << i;
        EXPECT_DOUBLE_EQ(p.m_y, e.y) << what << " point " << i;
        EXPECT_EQ(p.FixedX(), e.fixX) << what << " point " << i;
        EXPECT_EQ(p.FixedY(), e.fixY) << what << " point " << i;
        EXPECT_EQ(p.Type, 4);
    }
}

// Sample equals x × 44100 at each breakpoint; for example, the VCA's second point at 2.0 seconds
// is 88200 with y 1e-05 and fixed in y. The curve spans −1..1 with both ends fixed in x.
TEST_F(DefaultKit, EveryPartialHasTheDefaultBreakpoints)
{
    for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(::testing::Message() << "slot " << i << " partial " << k);
            const PartialParam& p = gVoiceParam[i]->m_partialParam[k];
            expectPoints(p.m_oscVcaParam.m_controlPoints, {{0, 1e-05, 1.0, true, false}},
                         "osc amp");
            expectPoints(p.m_pitchEnv.m_controlPoints, {{0, 1e-05, 1.0, true, false}}, "pitch");
            expectPoints(p.m_vcfParam.m_VCFFcEnv.m_controlPoints,
                         {{0, 1e-05, 100.0, true, false}, {44100, 1.0, 1.0, false, false}},
                         "cutoff");
            expectPoints(p.m_vcaParam.m_envParam.m_controlPoints,
                         {{0, 1e-05, 1.0, true, false}, {88200, 2.0, 1e-05, false, true}}, "vca");
            expectPoints(p.m_waveShaping.m_controlPoints,
                         {{-44100, -1.0, -1.0, true, false}, {44100, 1.0, 1.0, true, false}},
                         "curve");
        }
    }
}

// The two construction snapshots of the default VCA envelope unwind to a single point, then to
// empty, after which Undo refuses.
TEST_F(DefaultKit, UndoTakesTheDefaultVcaEnvelopeBackToEmpty)
{
    ControlPointList& vca = gVoiceParam[3]->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    EXPECT_TRUE(vca.Undo());
    EXPECT_EQ(vca.Count(), 1);
    EXPECT_EQ(vca.list[0]->m_sample, 0);
    EXPECT_TRUE(vca.Undo());
    EXPECT_EQ(vca.Count(), 0);
    EXPECT_FALSE(vca.Undo());
    // Other slots are separate records.
    EXPECT_EQ(gVoiceParam[4]->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints.Count(), 2);
}

// SetDefaultNoteNo restores both ends of the note table to their built-in values.
TEST_F(DefaultKit, SetDefaultNoteNoRestoresTheTable)
{
    gNoteNo[0] = 99;
    gNoteNo[15] = 0;
    SetDefaultNoteNo();
    EXPECT_EQ(gNoteNo[0], 35);
    EXPECT_EQ(gNoteNo[15], 52);
}

// ResetKitModel empties gVoiceParam, nulls gNoiseParam, clears the edit selection and restores
// every table and the title to its built-in value.
TEST_F(DefaultKit, ResetReturnsTheGlobalsToTheirInitialValues)
{
    gpCurEditVoice = gVoiceParam[2];
    g_curEditInst = 2;
    gNoteNo[5] = 70;
    gInstLevel[1] = 0.2;
    gInstPan[1] = 0.9;
    g_WindowTitile = L"My Kit";
    g_ptszInst[0] = L"XX";
    ResetKitModel();
    EXPECT_TRUE(gVoiceParam.empty());
    EXPECT_EQ(gNoiseParam, nullptr);
    EXPECT_EQ(gpCurEditVoice, nullptr);
    EXPECT_EQ(g_curEditInst, -1);
    EXPECT_EQ(gNoteNo[5], 37);
    EXPECT_EQ(gInstLevel[1], 1.0);
    EXPECT_EQ(gInstPan[1], 0.5);
    EXPECT_EQ(g_WindowTitile, L"NO TITLE");
    EXPECT_EQ(g_ptszInst[0], L"BD");

    InitKitModel(); // and a second start-up builds a fresh kit again
    ASSERT_EQ(gVoiceParam.size(), 16u);
    EXPECT_EQ(gVoiceParam[0]->m_partialParam[0].m_pitchEnv.m_controlPoints.Count(), 1);
}

} // namespace
