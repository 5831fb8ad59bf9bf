// Velocity, levels, master gain, pan law, clipping and amplitude modulation of a voice, as
// they appear in the rendered mix.
#include "tests/synth_core/EngineTestSupport.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every sample of `actual` is `factor` times `reference`.
void ExpectScaled(const std::vector<double>& actual, const std::vector<double>& reference,
                  double factor, double tol = 1e-12)
{
    ASSERT_EQ(actual.size(), reference.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], factor * reference[i], tol) << "frame " << i;
}

} // namespace

TEST_F(SynthEngine, VelocityGainFollowsTheSquareCurveAndIsLimitedToTheTable)
{
    MakeSteadySlot(0);
    const StereoMix ref = PlayOnce(0, 127);
    ASSERT_GT(PeakAbs(ref.L), 0.2);

    struct Case
    {
        int velocity;
        double gain;
    } cases[] = {
        {64, (64.0 / 127) * (64.0 / 127)}, // about 0.254
        {1, 1.0 / (127.0 * 127.0)},
        {0, 0.0},
        {500, 1.0}, // out-of-range velocities are limited to 0..127
        {-3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        const StereoMix m = PlayOnce(0, c.velocity);
        ExpectScaled(m.L, ref.L, c.gain);
        ExpectScaled(m.R, ref.R, c.gain);
    }
}

TEST_F(SynthEngine, InstrumentSlotAndMasterLevelsMultiply)
{
    MakeSteadySlot(0);
    const StereoMix ref = PlayOnce(0, 127);

    struct Case
    {
        double voiceLevel, slotLevel, master, factor;
    } cases[] = {
        {0.5, 1.0, 1.0, 0.5},   {1.0, 0.25, 1.0, 0.25}, {1.0, 1.0, 0.5, 0.5},
        {0.5, 0.5, 0.5, 0.125}, {1.0, 1.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        gVoiceParam[0]->m_voiceLevel = c.voiceLevel;
        gInstLevel[0] = c.slotLevel;
        gDrum.m_masterGain = c.master;
        const StereoMix m = PlayOnce(0, 127);
        ExpectScaled(m.L, ref.L, c.factor);
    }
}

TEST_F(SynthEngine, EditsOfTheSlotAreHeardFromTheNextNoteOn)
{
    MakeSteadySlot(0);
    const StereoMix ref = PlayOnce(0, 127, 1024);

    // Each edit changes what the next note sounds like, but not a voice already started:
    // it keeps its copies of the slot level and pan and of the instrument record.
    const std::function<void()> edits[] = {
        [] { gInstLevel[0] = 0.0; },
        [] { gInstPan[0] = 1.0; },
        [] { gVoiceParam[0]->m_voiceLevel = 0.0; },
        [] { gVoiceParam[0]->m_voicePan = 0.0; },
        [] { gVoiceParam[0]->m_partialParam[0].m_partialLevel = 0.0; },
        [] { gVoiceParam[0]->m_partialParam[0].m_ampModSource = static_cast<AMP_MOD>(9); },
    };
    for (size_t e = 0; e < std::size(edits); ++e) {
        SCOPED_TRACE(e);
        ResetEngine();
        MakeSteadySlot(0);
        gDrum.StartVoice(0, 127, false);
        edits[e]();
        const StereoMix m = RenderMix(1024);
        ExpectScaled(m.L, ref.L, 1.0);
        ExpectScaled(m.R, ref.R, 1.0);
        DrainVoices();
        const StereoMix next = PlayOnce(0, 127, 1024);
        EXPECT_NE(next.L, ref.L);
    }
}

TEST_F(SynthEngine, MasterGainChangeIsHeardFromTheNextBlock)
{
    MakeSteadySlot(0);
    const StereoMix ref = PlayOnce(0, 127, 1024);
    gDrum.StartVoice(0, 127, false);
    StereoMix first = RenderMix(512);
    gDrum.m_masterGain = 0.5;
    StereoMix second = RenderMix(512);
    for (size_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(first.L[i], ref.L[i], 1e-12);
        ASSERT_NEAR(second.L[i], 0.5 * ref.L[512 + i], 1e-12);
    }
}

TEST_F(SynthEngine, PanIsEqualPowerByInstrumentThenBalancedBySlot)
{
    MakeSteadySlot(0);
    // Instrument pan fully right (sin = 1, cos ~ 0) and slot centred: the right channel
    // carries the voice signal itself.
    gVoiceParam[0]->m_voicePan = 1.0;
    const std::vector<double> out = PlayOnce(0, 127).R;

    auto C = [](int j) { return std::cos(j / 100.0 * kPi / 2); };
    auto S = [](int j) { return std::sin(j / 100.0 * kPi / 2); };
    struct Case
    {
        double voicePan, slotPan, left, right;
    } cases[] = {
        {0.5, 0.5, std::cos(kPi / 4), std::sin(kPi / 4)},   // 0.7071 each
        {0.5, 1.0, 0.0, C(50) + S(50)},                     // all right: 1.4142
        {0.5, 0.0, C(50) + S(50), 0.0},                     // all left
        {0.5, 0.499, C(50) + 0.002 * S(50), 0.998 * S(50)}, // no jump at the centre
        {0.0, 0.5, 1.0, 0.0},
        {0.25, 0.75, 0.5 * C(25), S(25) + 0.5 * C(25)},
        {0.257, 0.5, C(25), S(25)}, // the table index is truncated
        {1.7, 0.5, C(100), S(100)}, // and limited to the table
        {-0.3, 0.5, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voicePan << " / " << c.slotPan);
        gVoiceParam[0]->m_voicePan = c.voicePan;
        gInstPan[0] = c.slotPan;
        const StereoMix m = PlayOnce(0, 127);
        ExpectScaled(m.L, out, c.left, 1e-9);
        ExpectScaled(m.R, out, c.right, 1e-9);
    }
}

TEST_F(SynthEngine, VoiceIsScaledThenClippedThenPanned)
{
    MakeSteadySlot(0);
    gDrum.m_masterGain = 100.0; // every sample far above full scale before the clip
    gInstPan[0] = 1.0;
    gDrum.StartVoice(0, 127, false);
    const StereoMix m = RenderMix(4096);
    // The clipped voice at +-1, panned hard right at the centre instrument pan: C + S.
    EXPECT_NEAR(PeakAbs(m.R), std::sqrt(2.0), 1e-9);
    EXPECT_EQ(PeakAbs(m.L), 0.0);

    // The render method clips the sum into the float output.
    float left[512], right[512];
    RenderEngineBlock(512, left, right);
    for (int i = 0; i < 512; ++i) {
        ASSERT_LE(std::fabs(right[i]), 1.0f);
        ASSERT_EQ(left[i], 0.0f);
    }
    EXPECT_EQ(*std::max_element(right, right + 512), 1.0f);
}

TEST_F(SynthEngine, NonFiniteVoiceSamplesBecomeSilence)
{
    MakeSteadySlot(0);
    for (double level :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(level);
        gVoiceParam[0]->m_voiceLevel = level;
        const StereoMix m = PlayOnce(0, 127);
        for (size_t i = 0; i < m.L.size(); ++i) {
            ASSERT_EQ(m.L[i], 0.0);
            ASSERT_EQ(m.R[i], 0.0);
        }
    }
}

// Mixing rules of the voice, checked against each partial rendered on its own.
TEST_F(SynthEngine, AmplitudeModulationUsesPartialZerosSourceOnly)
{
    VoiceParam& v = *gVoiceParam[0];
    MakeSteadySlot(0);
    MakeSteadyPartial(v, 0, SIN, 69);
    MakeSteadyPartial(v, 1, SAW, 45);
    MakeSteadyPartial(v, 2, TRIANGLE, 76);
    v.m_partialParam[0].m_partialLevel = 0.4;
    v.m_partialParam[1].m_partialLevel = 0.3;
    v.m_partialParam[2].m_partialLevel = 0.2;
    const VoiceParam all = v;

    // p[k]: partial k alone (the centre pan puts cos(pi/4) of the voice in each channel).
    const double C = std::cos(kPi / 4);
    std::vector<double> p[3];
    for (int k = 0; k < 3; ++k) {
        v = all;
        for (int other = 0; other < 3; ++other)
            if (other != k)
                v.m_partialParam[other].m_type = NOP;
        p[k] = PlayOnce(0, 127).L;
        for (double& x : p[k])
            x /= C;
        ASSERT_GT(PeakAbs(p[k]), 0.1);
    }

    struct Case
    {
        const char* name;
        int source;     // on partial 0
        double offset;  // on partial 0
        int sourceOnP1; // ignored
        std::function<double(size_t)> mix;
    } cases[] = {
        {"sum", 0, 0.0, 0, [&](size_t i) { return p[0][i] + p[1][i] + p[2][i]; }},
        {"silent source 3 with offset", 3, 0.5, 0,
         [&](size_t i) { return 0.5 * p[0][i] + p[1][i] + p[2][i]; }},
        {"partial 1 modulates and is not added", 1, 0.2, 0,
         [&](size_t i) { return p[0][i] * (p[1][i] + 0.2) + p[2][i]; }},
        {"source on partial 1 has no effect", 0, 0.7, 3,
         [&](size_t i) { return p[0][i] + p[1][i] + p[2][i]; }},
        {"unknown source silences", 9, 0.5, 0, [](size_t) { return 0.0; }},
        {"negative source silences", -1, 0.5, 0, [](size_t) { return 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v = all;
        v.m_partialParam[0].m_ampModSource = static_cast<AMP_MOD>(c.source);
        v.m_partialParam[0].m_amdModDCOffset = c.offset;
        v.m_partialParam[1].m_ampModSource = static_cast<AMP_MOD>(c.sourceOnP1);
        const StereoMix m = PlayOnce(0, 127);
        for (size_t i = 0; i < m.L.size(); ++i)
            ASSERT_NEAR(m.L[i], C * c.mix(i), 1e-9) << "frame " << i;
    }
}

TEST_F(SynthEngine, OutputDoesNotDependOnHowTheBlocksAreCut)
{
    // The built-in instrument: sawtooth, filter sweep, two-second decay.
    gDrum.StartVoice(0, 100, false);
    const StereoMix steady = RenderMixBlocks(30000, {512});
    DrainVoices();
    gDrum.StartVoice(0, 100, false);
    const StereoMix varied = RenderMixBlocks(30000, {64, 8192, 100, 1, 333, 2048, 17});
    ASSERT_GT(PeakAbs(steady.L), 0.1);
    for (size_t i = 0; i < steady.L.size(); ++i)
        ASSERT_NEAR(varied.L[i], steady.L[i], 1e-12) << "frame " << i;
}

TEST_F(SynthEngine, LongBlocksAreRenderedInPieces)
{
    MakeSteadySlot(0);
    const StereoMix ref = PlayOnce(0, 127, 20000);
    gDrum.StartVoice(0, 127, false);
    std::vector<float> left(20000), right(20000);
    RenderEngineBlock(20000, left.data(), right.data());
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_FLOAT_EQ(left[i], static_cast<float>(ref.L[i])) << "frame " << i;
}

TEST(SynthEngineBeforeStart, GenerateReturnsZeroAndLeavesTheBuffersAlone)
{
    SndDrum drum;
    double left[64], right[64];
    std::fill_n(left, 64, 7.0);
    std::fill_n(right, 64, 7.0);
    EXPECT_EQ(drum.Generate(left, right), 0);
    drum.Start();
    EXPECT_EQ(drum.Generate(left, right), 0); // started, but no voice
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(left[i], 7.0);
        ASSERT_EQ(right[i], 7.0);
    }
}
