// The partial's low-pass filter with its velocity rows, the application's biquad and DC cut,
// the wave shaper, and the engine-wide conversions.
#include "SynthFixtures.h"

#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/SndBiquad.h"
#include "engine/synth/SndDCCut.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/SndWaveShaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Builds a filter parameter set with bypass off; the envelope points go through setPoints, so
// their release times are computed as well.
VCFParam vcf(double base, double depth, double resonance, std::initializer_list<Pt> env)
{
    VCFParam p;
    p.m_bThru = false;
    p.m_offsetFreq = base;
    p.m_resonance = resonance;
    p.m_VCFFcEnv.m_envDepth = depth;
    setPoints(p.m_VCFFcEnv.m_controlPoints, env);
    return p;
}

// Builds a wave-shaping curve with bypass off, one new ControlPoint per (x, y) pair in the order
// given, pushed straight onto the list.
WaveShapingParam curve(std::initializer_list<std::pair<double, double>> pts)
{
    WaveShapingParam w;
    w.m_bThru = false;
    for (auto [x, y] : pts) {
        auto p = std::make_shared<ControlPoint>();
        p->valueXWS(x);
        p->valueY(y);
        w.m_controlPoints.list.push_back(p);
    }
    return w;
}
} // namespace

TEST(SndVCF, CutoffFromEnvelopeDepthVelocityAndLimit)
{
    // Fills the velocity row for the same two indices that Start(2, 3, velocity) takes below, so
    // the velocity cases read this row.
    MakeVCFCutoffTablePartial(2, 3, 0.0f, 1.0f);
    struct Case
    {
        double base, depth, envValue;
        int velocity;
        double cutoff;
    };
    // The expected cutoff is base + (envValue - 1) * depth * base, plus the velocity offset,
    // limited at 7300. Depth 0.5, value 0.5 gives 1000 - 250 = 750; depth 3, value 0.1 gives 1000
    // - 2700 = -1700; velocity 100 adds 12.6.
    const Case cases[] = {
        {1000, 1.0, 1.0, 0, 1000},     {1000, 0.5, 0.5, 0, 750},
        {1000, 0.0, 0.1, 0, 1000},     {1000, 1.0, 1.0, 127, 7300}, // 1000 + 7000, limited
        {1000, 1.0, 1.0, 100, 1012.6}, {20000, 1.0, 1.0, 0, 7300},
        {1000, 3.0, 0.1, 0, -1700}, // no lower limit on the cutoff itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " " << c.depth << " " << c.velocity);
        VCFParam p = vcf(c.base, c.depth, 1.0, {{0, c.envValue}});
        SndVCF f;
        f.SetParam(&p);
        f.Start(2, 3, c.velocity);
        EXPECT_NEAR(f.m_lpf.cutoff, c.cutoff, 0.1);
        // The cutoff itself may go negative, but the filter's running value stays at or above 0.
        EXPECT_GE(f.m_lpf.fCur, 0.0);
    }
}

TEST(SndVCF, NegativeCutoffStaysBounded)
{
    // Depth 3 with a first value of 0.1 starts the cutoff at -1700 (see the case above), then
    // sweeps it up and down again.
    VCFParam p = vcf(1000, 3.0, 0.7, {{0, 0.1}, {4410, 1.0}, {8820, 0.01}});
    SndVCF f;
    f.SetParam(&p);
    f.Start(0, 0, 64);
    std::vector<double> buf(8820);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        buf[i] = std::sin(2.0 * kPi * 300.0 * i / 44100.0);
    }
    f.Generate(buf.data(), int(buf.size()));
    for (double v : buf) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LT(std::fabs(v), 10.0);
    }
}

TEST(SndVCF, BypassPassesUnchangedAndDoesNotRunTheEnvelope)
{
    VCFParam p = vcf(100, 1.0, 1.0, {{0, 1.0}, {160, 0.5}});
    p.m_bThru = true;
    SndVCF f;
    f.SetParam(&p);
    f.Start(0, 0, 100);
    std::vector<double> buf(512, 0.3);
    f.Generate(buf.data(), 512);
    EXPECT_EQ(buf, std::vector<double>(512, 0.3));
    // A sample count of 0 shows that bypass never advances the envelope.
    EXPECT_EQ(f.m_env.sampleCount, 0);
}

TEST(SndVCF, ReleaseCollapsesBecauseTheFilterNeverSetsItsLevel)
{
    // Its envelope's currentLevel stays 0, so the release segments are scaled by 0 and run at
    // the floor of 1e-05 until the last point, whose own value is then taken.
    VCFParam p = vcf(1000, 1.0, 1.0, {{0, 1.0}, {160, 2.0, true}, {1760, 3.0}});
    SndVCF f;
    f.SetParam(&p);
    f.Start(0, 0, 0);
    std::vector<double> buf(320, 0.0);
    f.Generate(buf.data(), 320);
    ASSERT_TRUE(f.IsSustain());
    f.StartRelease();
    f.Generate(buf.data(), 64);
    // Scaled by a level of 0, the release value sits at the 1e-05 floor: (1e-05 - 1) * 1 * 1000 +
    // 1000, about 0.01 Hz.
    EXPECT_NEAR(f.m_lpf.cutoff, (1e-05 - 1.0) * 1.0 * 1000 + 1000, 1e-6);
    std::vector<double> rest(2000, 0.0);
    f.Generate(rest.data(), 2000);
    // Past the release line, the last point's own value 3.0 is taken unscaled: (3 - 1) * 1000 +
    // 1000 = 3000.
    EXPECT_NEAR(f.m_lpf.cutoff, 3000.0, 1e-9);
}

TEST(SndVCF, VelocityRowsFollowTheInstrument)
{
    // Builds the instruments that gVoiceParam points to; ResetKitModel at the end puts them back
    // for the other tests.
    InitKitModel();
    for (int k = 0; k < 8; ++k) {
        gVoiceParam[5]->m_partialParam[k].m_vcfParam.m_velocityDepth = k == 2 ? 1.0 : 0.0;
    }
    // Rebuilds the rows of every instrument; in instrument 5 only partial 2 has a velocity depth
    // of 1.
    MakeVCFCutoffTableAll();
    EXPECT_FLOAT_EQ(gVCFCutoffOffset[5][2][127], 7000.0f);
    EXPECT_NEAR(gVCFCutoffOffset[5][2][120], 1360.0f, 5.0f);
    EXPECT_EQ(gVCFCutoffOffset[5][2][40], 0.0f);
    EXPECT_NEAR(gVCFCutoffOffset[5][1][127], 1e-05f, 1e-9f);

    gVoiceParam[5]->m_partialParam[1].m_vcfParam.m_velocityDepth = 1.0;
    MakeVCFCutoffTableInst(5);
    EXPECT_FLOAT_EQ(gVCFCutoffOffset[5][1][127], 7000.0f);
    // Indices out of range must be ignored without writing into the tables.
    MakeVCFCutoffTableInst(99); // out of range: nothing
    MakeVCFCutoffTablePartial(-1, 0, 0.0f, 1.0f);
    ResetKitModel();
}

TEST(SndBiquad, GlobalPlotFilterAndAppDefaults)
{
    // m_filter is a global biquad; a low shelf of gain 2 gives 2 at 0 Hz and 1 at 22050 Hz, half
    // of 44100.
    m_filter.SetParam(BQF_LOWSHELF, 200.0, 0.7071, 2.0);
    EXPECT_NEAR(m_filter.FreqResponse(0.0), 2.0, 1e-9);
    EXPECT_NEAR(m_filter.FreqResponse(22050.0), 1.0, 1e-9);
    m_filter.SetParam(BQF_HIGHSHELF, 200.0, 0.7071, 2.0);
    EXPECT_NEAR(m_filter.FreqResponse(0.0), 1.0, 1e-9);

    SndBiquad fresh; // an unset filter outputs 0
    EXPECT_EQ(fresh.Filtering(1.0), 0.0);
}

TEST(SndDCCut, StartSetsTheTwentyHertzPoleWhateverTheCorner)
{
    // The constructor sets the pole from its corner: 1 - 2π·100/44100, about 0.98575.
    SndDCCut dc(100.0);
    EXPECT_NEAR(dc.R, 1.0 - 2.0 * kPi * 100.0 / 44100.0, 1e-15);
    // Leaves state behind, so the test can check that Start clears it.
    dc.Generate(5.0);
    dc.Start();
    EXPECT_EQ(dc.R, 0.99714);
    EXPECT_EQ(dc.Generate(1.0), 1.0);
    // The DC cut gives x - previous x + R * previous y: 1 - 1 + 0.99714 * 1 = 0.99714.
    EXPECT_NEAR(dc.Generate(1.0), 0.99714, 1e-15);
}

TEST(SndWaveShaping, TransferCurve)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<double, double>> points;
        std::vector<std::pair<double, double>> io; // input, expected output
        double tolerance;
    };
    const Case cases[] = {
        {"identity",
         {{-1, -1}, {1, 1}},
         {{0.5, 0.5}, {-0.5, -0.5}, {0.0, 0.0}, {0.9, 0.9}, {2.0, 1.0}, {-7.0, -1.0}},
         0.01},
        // A point projecting onto the pixel of its predecessor is dropped before the fit.
        {"coincident pixels",
         {{-1, -1}, {-0.999, -1}, {1, 1}, {1, 1}},
         {{0.5, 0.5}, {-0.5, -0.5}},
         0.01},
        {"one point", {{0.3, 0.8}}, {{0.5, 0.0}, {-0.99, 0.0}, {1.0, 1.0}, {-1.0, -1.0}}, 0.0},
        {"no point", {}, {{0.25, 0.0}}, 0.0},
        // Values within 1e-05 of 1 become exactly 1.
        {"flat top", {{-1, -1}, {0, 1}, {1, 1}}, {{0.99, 1.0}, {0.5, 1.0}}, 0.0},
        {"far outside", {{-1e300, 5e299}, {0, 0}, {3e300, -1e300}}, {}, 0.0},
        // Distinct pixels far out on the canvas: the one-pixel chord is lost in the running
        // single-precision chord length, so the fit breaks down; the table stays finite.
        {"collapsed chord", {{-1, -1}, {1e7, 0}, {1e7, 0.01}}, {{0.3, 0.0}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveShapingParam w = curve(c.points);
        SndWaveShaping ws;
        ws.SetParam(&w);
        ws.Start();
        for (auto [in, out] : c.io) {
            EXPECT_NEAR(ws.Convert(in), out, c.tolerance) << in;
        }
        // Whatever the points, every table entry must be finite and within -1..1.
        for (double v : ws.convert) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0);
        }
    }
}

// A knot on the last kept knot's pixel is dropped, even when a dropped one lay between them.
TEST(SndWaveShaping, SplineKnotsSkipTheLastKeptPixel)
{
    // AddSplineKnot appends a knot and reports whether it was kept; a knot is dropped only when it
    // equals the last kept one. So (0,264) after a dropped (0,264) is dropped, and (0,265) after
    // it is kept.
    std::vector<float> xs, ys;
    const struct
    {
        int x, y;
        bool kept;
    } steps[] = {{0, 265, true},  {0, 265, false}, {0, 264, true},
                 {0, 264, false}, {0, 265, true},  {265, 0, true}};
    for (auto s : steps) {
        EXPECT_EQ(AddSplineKnot(xs, ys, s.x, s.y), s.kept) << s.x << "," << s.y;
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 0, 0, 265}));
    EXPECT_EQ(ys, (std::vector<float>{265, 264, 265, 0}));
}

TEST(SndWaveShaping, CanvasSizeIsPartOfTheCurveAndNeverBelowOne)
{
    WaveShapingParam w = curve({{-1, -1}, {1, 1}});
    SndWaveShaping ws;
    ws.SetParam(&w);
    ws.Start();
    // Start writes pixel coordinates back into the points: on the 265 canvas, x = 1 lands on 265
    // and y = -1 on 265.
    EXPECT_EQ(w.m_controlPoints.list[1]->pointX(), 265);
    EXPECT_EQ(w.m_controlPoints.list[0]->pointY(), 265);

    // Sizes of 0 and below must still leave a width of at least 1 and a finite table.
    const int sizes[] = {0, -40, 1, 3};
    for (int s : sizes) {
        SCOPED_TRACE(s);
        gWaveShapingWidth = s;
        gWaveShapingHeight = s;
        SndWaveShaping small;
        EXPECT_GE(small.width, 1);
        small.SetParam(&w);
        small.Start();
        for (double v : small.convert) {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
    // Restores the global canvas size, which the other wave-shaping tests rely on.
    gWaveShapingWidth = 265;
    gWaveShapingHeight = 265;
}

TEST(SndWaveShaping, NaNInputGivesZero)
{
    WaveShapingParam w = curve({{-1, -1}, {1, 1}});
    SndWaveShaping ws;
    ws.SetParam(&w);
    ws.Start();
    // NaN maps to 0, and the infinities map to the ends of the curve, -1 and 1.
    EXPECT_EQ(ws.Convert(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(ws.Convert(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(ws.Convert(-std::numeric_limits<double>::infinity()), -1.0);
}

TEST(SndObj, Conversions)
{
    // Twelve notes to the octave around note 69 at 440 Hz: 57 is one octave down, 81 one octave
    // up.
    EXPECT_DOUBLE_EQ(SndObj::NoteToHz(69), 440.0);
    EXPECT_DOUBLE_EQ(SndObj::NoteToHz(57), 220.0);
    EXPECT_DOUBLE_EQ(SndObj::NoteToHz(81), 880.0);
    EXPECT_DOUBLE_EQ(SndObj::MsToSample(1000.0), 44100.0);
    EXPECT_DOUBLE_EQ(SndObj::TimeToSample(0.5), 22050.0);
    EXPECT_DOUBLE_EQ(SndObj::SampleToMSec(441), 10.0);
    EXPECT_DOUBLE_EQ(SndObj::SampleToSec(22050), 0.5);
    // Value and frequency map linearly across 0..20000 Hz: 0.5 gives 10000 Hz, and 5000 Hz gives
    // 0.25.
    EXPECT_DOUBLE_EQ(SndObj::ValueToFreq(0.5), 10000.0);
    EXPECT_DOUBLE_EQ(SndObj::FreqToValue(5000.0), 0.25);
    EXPECT_EQ(SndObj::GetSamplerate(), 44100);
    // Each call returns the next value of a counter, one higher than the last.
    const unsigned id = SndObj::GetVoiceID();
    EXPECT_EQ(SndObj::GetVoiceID(), id + 1);
}
