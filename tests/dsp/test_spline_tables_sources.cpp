// Cubic spline fitting, the lookup tables (fade, velocity, pan, velocity-to-cutoff rows), the
// xorshift noise stream and the metallic square cluster.
#include "engine/dsp/CubicSpline.h"
#include "engine/dsp/MetallicSquares.h"
#include "engine/dsp/Tables.h"
#include "engine/dsp/XorShiftNoise.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvo::dsp;

TEST(TriDiagonalMatrixF, SolvesASmallSystem)
{
    // [2 1 0; 1 2 1; 0 1 2] x = [4 8 8] has x = [1 2 3].
    TriDiagonalMatrixF m(3);
    m.B = {2, 2, 2};
    // A is the sub-diagonal and C the super-diagonal. Their zeros sit where row 0 has no left
    // neighbour and row 2 has no right one.
    m.A = {0, 1, 1};
    m.C = {1, 1, 0};
    const float d[3] = {4, 8, 8};
    const std::vector<float> x = m.Solve(d);
    EXPECT_NEAR(x[0], 1.0f, 1e-6f);
    EXPECT_NEAR(x[1], 2.0f, 1e-6f);
    EXPECT_NEAR(x[2], 3.0f, 1e-6f);
}

TEST(CubicSpline, NaturalFitValues)
{
    struct Case
    {
        float at, expected;
    };
    // Through (0,0) (1,1) (2,0) the natural spline is 1.5x - 0.5x^3 on [0, 1]; beyond the
    // ends the outer segments continue.
    const float x[3] = {0, 1, 2};
    const float y[3] = {0, 1, 0};
    // From 1.5x - 0.5x^3, x = 0.5 gives 0.75 - 0.0625 = 0.6875. The curve is symmetric about x =
    // 1, so 1.5 matches. Extending the first segment to -0.5 gives -0.6875.
    const Case cases[] = {{0.0f, 0.0f},    {0.5f, 0.6875f}, {1.0f, 1.0f},
                          {1.5f, 0.6875f}, {2.0f, 0.0f},    {-0.5f, -0.6875f}};
    CubicSpline s;
    s.Fit(x, y, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const std::vector<float> v = s.Eval(&c.at, 1);
        EXPECT_NEAR(v[0], c.expected, 1e-5f);
    }
}

TEST(CubicSpline, GivenEndSlopeIsHonoured)
{
    const float x[3] = {0, 1, 2};
    const float y[3] = {0, 1, 0};
    CubicSpline s;
    // The two extra arguments give slopes of 0 at both ends. A forward difference over 0.001 at x
    // = 0 checks the start.
    s.Fit(x, y, 3, 0.0f, 0.0f);
    const float probe[2] = {0.0f, 0.001f};
    const std::vector<float> v = s.Eval(probe, 2);
    EXPECT_NEAR((v[1] - v[0]) / 0.001f, 0.0f, 0.01f);
}

TEST(CubicSpline, ParametricFitOfALineIsEvenlySpacedOnIt)
{
    const float x[3] = {10, 40, 100};
    const float y[3] = {20, 60, 140}; // on y = 4/3 x + 20/3, chords 50 and 100
    std::vector<float> xs, ys;
    // The line's chords total 150, so 11 samples sit 15 apart along it. With slope 4/3 the step
    // forms a 3-4-5 triangle, so x advances 15 * 3/5 = 9.
    CubicSpline::FitParametric(x, y, 3, 11, xs, ys);
    ASSERT_EQ(xs.size(), 11u);
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(xs[k], 10.0f + 9.0f * k, 1e-3f); // 15 along the line per step
        EXPECT_NEAR(ys[k], 4.0f / 3.0f * xs[k] + 20.0f / 3.0f, 1e-3f);
    }
}

TEST(Tables, TruncationFadeCurve)
{
    // The table holds 256 entries on t = i/255. The first half follows 1 - 2t^2 and the second
    // half 2(1-t)^2, falling from 1 to 0.
    EXPECT_EQ(gTruncateTbl[0], 1.0);
    EXPECT_NEAR(gTruncateTbl[127], 1.0 - 2.0 * (127.0 / 255) * (127.0 / 255), 5e-10);
    EXPECT_NEAR(gTruncateTbl[128], 2.0 * (127.0 / 255) * (127.0 / 255), 5e-10);
    EXPECT_EQ(gTruncateTbl[255], 0.0);
    // TruncateGain reads between entries for fractional positions and gives 0 at and beyond the
    // last entry.
    EXPECT_NEAR(TruncateGain(127.5), 0.5, 1e-3);
    EXPECT_EQ(TruncateGain(255.0), 0.0);
    EXPECT_EQ(TruncateGain(1e9), 0.0);
    for (int i = 1; i < 256; ++i) {
        ASSERT_LT(gTruncateTbl[i], gTruncateTbl[i - 1]);
    }
}

TEST(Tables, VelocityAndPanGains)
{
    EXPECT_EQ(gVelocityCurve[0], 0.0);
    EXPECT_EQ(gVelocityCurve[127], 1.0);
    EXPECT_NEAR(gVelocityCurve[64], 0.254, 1e-3);
    // The centre pan, index 50, gives both channels sqrt(0.5). Each table reaches 0 at its own
    // end.
    EXPECT_NEAR(PanCosTable()[50], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(PanSinTable()[50], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(PanCosTable()[100], 0.0, 1e-12);
    EXPECT_EQ(PanSinTable()[0], 0.0);
}

TEST(Tables, VelocityCutoffRow)
{
    struct Case
    {
        double depth;
        int velocity;
        double hz, tolerance;
    };
    // Each row holds 128 cutoffs indexed by velocity. At depth 1, velocity 127 gives 7000 Hz, and
    // the value falls steeply to exactly 0 at velocity 40 and below. Depth 0 and negative depths
    // give 1e-5. Depth 3 stays at 7000.
    const Case cases[] = {
        {1.0, 127, 7000.0, 1e-3}, {1.0, 120, 1360.0, 5.0},  {1.0, 100, 12.6, 0.1},
        {1.0, 84, 0.3, 0.01},     {1.0, 41, 1.26e-5, 1e-7}, {1.0, 40, 0.0, 0.0},
        {1.0, 0, 0.0, 0.0},       {0.0, 127, 1e-5, 1e-10},  {0.0, 80, 1e-5, 1e-10},
        {0.5, 127, 0.2646, 1e-3}, {3.0, 127, 7000.0, 0.0},  {-40.0, 127, 1e-5, 1e-10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " @" << c.velocity);
        float row[128];
        MakeVelocityCutoffRow(row, c.depth);
        EXPECT_NEAR(row[c.velocity], c.hz, c.tolerance);
    }
}

TEST(XorShiftNoise, StreamOfThePublishedSeeds)
{
    XorShiftNoise n;
    const std::uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u};
    for (std::uint32_t e : expected) {
        EXPECT_EQ(n.Next(), e);
    }
    XorShiftNoise m;
    // NextSample maps Next linearly: u * 2 / (2^32 - 1) - 1, so 0 becomes -1 and the largest value
    // becomes 1. Over 100000 draws both ends come within 0.001.
    EXPECT_DOUBLE_EQ(m.NextSample(), 3701687786.0 * 2.0 / 4294967295.0 - 1.0);
    double lo = 1.0, hi = -1.0;
    for (int i = 0; i < 100000; ++i) {
        const double v = m.NextSample();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_LT(lo, -0.999);
    EXPECT_GT(hi, 0.999);
}

TEST(MetallicSquares, LogSpacedFrequencies)
{
    struct Case
    {
        double low, high;
        int k, n;
        double hz;
    };
    // The cases fit low * (high/low)^(k/(n-1)). For example, 100 to 1600 at k = 2 of 5 gives 100 *
    // 16^0.5 = 400. With n = 1 and k = 0 the result is low. The variant selected by true agrees to
    // a relative 1e-6.
    const Case cases[] = {{400, 1202, 0, 2, 400},  {400, 1202, 1, 2, 1202}, {100, 1600, 2, 5, 400},
                          {100, 1600, 4, 5, 1600}, {500, 500, 3, 6, 500},   {400, 1202, 0, 1, 400}};
    for (const Case& c : cases) {
        EXPECT_NEAR(MetallicSquares::LogSpacedFrequency(c.low, c.high, c.k, c.n), c.hz, 1e-9);
        EXPECT_NEAR(MetallicSquares::LogSpacedFrequency(c.low, c.high, c.k, c.n, true), c.hz,
                    c.hz * 1e-6);
    }
}

TEST(MetallicSquares, FixedSetStartsAtPointSixAndDcIsRemoved)
{
    MetallicSquares m;
    for (double f : MetallicSquares::kKorvoSet) {
        m.Add(f, 0.0);
    }
    EXPECT_DOUBLE_EQ(m.Step(0.5), 0.6);

    // Duty 0: a constant -1 per square, which the 100 Hz DC cut removes within milliseconds.
    MetallicSquares dc;
    dc.Add(1000.0, 0.0);
    dc.Add(1500.0, 0.3);
    // The first sample passes the cut whole. Two squares at -1 give -0.2, so each square counts
    // 0.1.
    EXPECT_DOUBLE_EQ(dc.Step(0.0), -0.2);
    double y = 0.0;
    // 441 samples are 10 ms at 44100 Hz. By then the output must fall below 1% of that first
    // value.
    for (int i = 0; i < 441; ++i) { // 10 ms
        y = dc.Step(0.0);
    }
    EXPECT_LT(std::fabs(y), 0.2 * 0.01);

    MetallicSquares none;
    // A cluster with no squares outputs 0.
    EXPECT_EQ(none.Step(0.5), 0.0);
}

// The block routine gives the per-sample routine's samples and phases bit for bit, whatever
// the count (several at a time, with lanes left over), the duty, and frequencies that pass
// the sample rate (a phase step above one cycle).
TEST(MetallicSquares, BlockStepMatchesSampleSteps)
{
    for (int count : {0, 1, 2, 3, 5, 6, 8, 9, 13, 16, 17, 40}) {
        for (double duty : {0.3, 0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << count << " squares, duty " << duty);
            MetallicSquares one;
            MetallicSquares block;
            for (int k = 0; k < count; ++k) {
                // Square 4 runs at 61000 Hz, past the sample rate. Only counts of 5 or more
                // include it.
                const double hz = k == 4 ? 61000.0 : 300.0 + 977.0 * k;
                const double phase = 0.13 * k;
                one.Add(hz, phase);
                block.Add(hz, phase);
            }
            // The second block of 512 continues from the state the 333-sample block left, so any
            // carry-over between calls is checked too.
            for (int n : {333, 512}) {
                std::vector<double> out(n);
                block.Step(out.data(), n, duty);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(out[i], one.Step(duty)) << "sample " << i;
                }
            }
            for (int k = 0; k < count; ++k) {
                // Phases are compared after both blocks, as exact doubles.
                EXPECT_EQ(block.squares[k].phase, one.squares[k].phase);
            }
        }
    }
}
