// The envelope window's plain logic: list binding and tags, the edited list of each graph,
// the range tables, wheel zoom and scrolling.
#include "app/editor/envelope/EnvEditModel.h"
#include "app/graph/TimeView.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/ParameterDrum.h"
#include "engine/model/VoiceParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvo::editor;

namespace {

// Counts occurrences; the search resumes one character after each match, so overlaps count, and
// count("aaa", "aa") is 2.
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class EnvEditModelTest : public ::testing::Test
{
protected:
    // Binding points the global list arrays at this fixture's voice. TearDown unbinds them and
    // restores zoom step 11 and range 2.0, which the wheel test changes.
    void SetUp() override { BindEnvelopeLists(&voice); }
    void TearDown() override
    {
        BindEnvelopeLists(nullptr);
        gCurZoom = 11;
        gRange = 2.0;
    }
    VoiceParam voice;
};

// Checks each partial's four bound lists: pitch and oscillator-amplitude lists carry colour
// 7504122, cutoff and amplifier lists 16760576.
TEST_F(EnvEditModelTest, BindingTagsEveryListAndTheTagsAreSaved)
{
    for (int i = 0; i < kEnvPartials; ++i) {
        PartialParam& p = voice.m_partialParam[i];
        const struct
        {
            ControlPointList* bound;
            ControlPointList* list;
            int color;
            ENV_ID id;
        } cases[] = {
            {gPitchEnv[i], &p.m_pitchEnv.m_controlPoints, 7504122, ENV_PITCH},
            {gVcfEnv[i], &p.m_vcfParam.m_VCFFcEnv.m_controlPoints, 16760576, ENV_VCF},
            {gOscAmpEnv[i], &p.m_oscVcaParam.m_controlPoints, 7504122, ENV_OSC_VCA},
            {gVCAEnv[i], &p.m_vcaParam.m_envParam.m_controlPoints, 16760576, ENV_VCA},
        };
        for (const auto& c : cases) {
            ASSERT_EQ(c.bound, c.list) << i;
            EXPECT_EQ(c.list->m_color, c.color) << i;
            EXPECT_EQ(c.list->m_envID, c.id) << i;
            EXPECT_EQ(c.list->m_partial, i);
        }
    }

    std::vector<VoiceParam*> one{&voice};
    ParameterDrum drum;
    drum.VoiceParam = &one;
    std::string text;
    ASSERT_TRUE(korvo::file::writeInstArchive(drum, text));
    // The file groups digits as the archive's locale does.
    EXPECT_EQ(count(text, "<m_color>7,504,122</m_color>"), 16);
    EXPECT_EQ(count(text, "<m_color>16,760,576</m_color>"), 16);
}

// first true edits pitch on the frequency graph with the cutoff as the secondary curve, and edits
// oscillator amplitude on the level graph with the amplifier as secondary; false swaps each pair.
// m_cpList is one partial's list, m_cpArray the whole array of the other kind.
TEST_F(EnvEditModelTest, TheSwitchPairsChooseTheEditedAndTheSecondaryList)
{
    TESSELDRAWENV freq, amp;
    const struct
    {
        bool first;
        int partial;
        ControlPointList** freqEdited;
        ControlPointList** freqSecondary;
        ControlPointList** ampEdited;
        ControlPointList** ampSecondary;
    } cases[] = {
        {true, 0, gPitchEnv, gVcfEnv, gOscAmpEnv, gVCAEnv},
        {false, 0, gVcfEnv, gPitchEnv, gVCAEnv, gOscAmpEnv},
        {true, 5, gPitchEnv, gVcfEnv, gOscAmpEnv, gVCAEnv},
        {false, 7, gVcfEnv, gPitchEnv, gVCAEnv, gOscAmpEnv},
    };
    for (const auto& c : cases) {
        UpdateFreqEnv(freq, c.partial, c.first);
        UpdateAmpEnv(amp, c.partial, c.first);
        EXPECT_EQ(freq.m_cpList, c.freqEdited[c.partial]);
        EXPECT_EQ(freq.m_cpArray, c.freqSecondary);
        EXPECT_EQ(amp.m_cpList, c.ampEdited[c.partial]);
        EXPECT_EQ(amp.m_cpArray, c.ampSecondary);
        // Only the edited list of each graph is active among that graph's two kinds.
        for (int i = 0; i < kEnvPartials; ++i)
            for (ControlPointList** kind : {gPitchEnv, gVcfEnv, gOscAmpEnv, gVCAEnv}) {
                // Every other list is inactive, including the same kind on the other partials.
                const bool edited = kind[i] == freq.m_cpList || kind[i] == amp.m_cpList;
                EXPECT_EQ(kind[i]->Active(), edited) << i;
            }
    }

    // A partial out of range changes nothing.
    ControlPointList* before = freq.m_cpList;
    // -1 and 8 lie on either side of partials 0 to 7.
    UpdateFreqEnv(freq, -1, true);
    UpdateFreqEnv(freq, 8, true);
    EXPECT_EQ(freq.m_cpList, before);
}

// RangeValue returns the fallback for an index outside 0 to count-1. Inside, the table value is a
// float widened to double, so 0.01f compares unequal to 0.01.
TEST(EnvEditRanges, TablesAreWidenedFromSinglePrecisionAndGuardTheirIndex)
{
    EXPECT_EQ(RangeValue(freqMinData, kFreqMinCount, 0, -1), static_cast<double>(0.01f));
    EXPECT_NE(RangeValue(freqMinData, kFreqMinCount, 0, -1), 0.01);
    EXPECT_DOUBLE_EQ(RangeValue(ampMinData, kAmpMinCount, 0, -1), 9.9999997473787516e-06);
    EXPECT_EQ(RangeValue(ampMinData, kAmpMinCount, 5, -1), 0.5);
    EXPECT_EQ(RangeValue(freqMaxData, kFreqMaxCount, 1, -1), 100.0);
    EXPECT_EQ(RangeValue(ampMinData, kAmpMinCount, -1, 7.0), 7.0);
    // Index 1 of the amplitude maximum table falls back to 7.0, as -1 does anywhere.
    EXPECT_EQ(RangeValue(ampMaxData, kAmpMaxCount, 1, 7.0), 7.0);
}

// The step changes by one in the sign of int(delta * 10), whatever its size. Steps 11, 12 and 13
// give ranges of 2, 5 and 10 s. At step 13 an upward turn still returns true but changes nothing.
TEST_F(EnvEditModelTest, WheelStepsOnceAnEventAndStopsAtBothEnds)
{
    const struct
    {
        double delta;
        bool changes;
        int step;
        double range;
    } sequence[] = {
        {0.05, false, 11, 2.0},                         // int(0.5) is 0: nothing
        {1.0, true, 12, 5.0},   {30.0, true, 13, 10.0}, // one step whatever the size
        {1.0, true, 13, 10.0},                          // stops at 10 s
        {-0.1, true, 12, 5.0},  {-100.0, true, 11, 2.0},
    };
    for (const auto& s : sequence) {
        EXPECT_EQ(WheelZoom(s.delta), s.changes) << s.delta;
        EXPECT_EQ(gCurZoom, s.step);
        EXPECT_EQ(gRange, s.range);
    }
    // Twenty downward turns from step 11 are more than enough to reach step 0, the 0.0005 s range.
    for (int i = 0; i < 20; ++i)
        WheelZoom(-1.0);
    EXPECT_EQ(gCurZoom, 0);
    EXPECT_EQ(gRange, 0.0005);
}

// A step is range * 2000 samples. From 3999 at 2 s, 3999 - 4000 = -1 clamps to 0, and 3999 + 4000
// gives 7999. At 0.0005 s the step is 1.
TEST(EnvEditScroll, AStepIsTwoThousandSamplesASecondNeverBelowZero)
{
    const struct
    {
        int pos;
        double range;
        int left;
        int right;
    } cases[] = {
        {0, 2.0, 0, 4000},
        {4000, 2.0, 0, 8000},
        {3999, 2.0, 0, 7999},
        {10000, 0.0005, 9999, 10001},
        {2147483000, 10.0, 2147463000, 2147483647}, // saturates, no overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollLeftPos(c.pos, c.range), c.left) << c.pos;
        EXPECT_EQ(ScrollRightPos(c.pos, c.range), c.right) << c.pos;
    }
}

TEST(EnvEditTitle, NameSlotAndPartialCountFromOne)
{
    // Slot and partial are shown counting from 1, so slot 15 and partial 7 read "[16:8]".
    EXPECT_EQ(EnvEditTitle("NO NAME", 0, 0), "NO NAME [1:1]");
    EXPECT_EQ(EnvEditTitle("Kick", 15, 7), "Kick [16:8]");
}

} // namespace
