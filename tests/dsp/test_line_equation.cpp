/*
 * Checks the line through two points on linear or logarithmic axes. Func interpolates between the
 * end points and extrapolates past them for four axis pairs; other pairs give 0. The linear-log
 * pair replaces a y at or below zero with a near-zero value. IsValid accepts integers from the
 * truncated x1 up to, but not including, the truncated x2.
 */
#include "engine/dsp/GraphLineEquation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Axis = GraphLineEquation::AxisType;

struct LineCase
{
    const char* name;
    Axis xAxis, yAxis;
    double x1, y1, x2, y2;
    double at;
    double expected;
};

class LineEquationAxes : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineEquationAxes, EvaluatesThroughAndBeyondItsEndPoints)
{
    const LineCase& c = GetParam();
    GraphLineEquation line(c.xAxis, c.yAxis, c.x1, c.y1, c.x2, c.y2);
    // The tolerance is relative with a floor: 1e-9 times one plus the expected magnitude, so 200.0
    // allows about 2e-7 and the zero case 1e-9.
    EXPECT_NEAR(line.Func(c.at), c.expected, 1e-9 * (1.0 + std::abs(c.expected))) << c.name;
}

// For lin-log, log10 of y runs from 0 at x = 0 to -2 at x = 100. So x = 50 gives -1 (that is,
// 0.1), and x = 150 continues to -3 (that is, 0.001). For log-lin, x = 100 is one decade of two
// past 10, halfway from 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    AxisPairs, LineEquationAxes,
    ::testing::Values(
        LineCase{"lin-log middle", Axis::XLin, Axis::YLog, 0, 1.0, 100, 0.01, 50, 0.1},
        LineCase{"lin-log beyond x2", Axis::XLin, Axis::YLog, 0, 1.0, 100, 0.01, 150, 0.001},
        LineCase{"lin-log at x1", Axis::XLin, Axis::YLog, 0, 1.0, 100, 0.01, 0, 1.0},
        LineCase{"lin-log y1 = 0 starts near zero", Axis::XLin, Axis::YLog, 0, 0.0, 10, 1.0, 0,
                 1e-05},
        LineCase{"lin-log y2 < 0 ends near zero", Axis::XLin, Axis::YLog, 0, 1.0, 10, -3.0, 10,
                 1e-05},
        LineCase{"log-log power law", Axis::XLog, Axis::YLog, 1, 1.0, 100, 0.01, 10, 0.1},
        LineCase{"log-log beyond", Axis::XLog, Axis::YLog, 1, 2.0, 10, 20.0, 100, 200.0},
        LineCase{"log-lin decade", Axis::XLog, Axis::YLin, 10, 0.0, 1000, 2.0, 100, 1.0},
        LineCase{"log-lin before x1", Axis::XLog, Axis::YLin, 10, 0.0, 1000, 2.0, 1, -1.0},
        LineCase{"lin-lin middle", Axis::XLin, Axis::YLin, 10, 1.0, 20, 3.0, 15, 2.0},
        LineCase{"lin-lin beyond", Axis::XLin, Axis::YLin, 10, 1.0, 20, 3.0, 30, 5.0},
        LineCase{"lin-lin falling through zero", Axis::XLin, Axis::YLin, -1, 1.0, 1, -1.0, 0,
                 0.0}));

TEST(LineEquation, UnsupportedAxisPairsYieldZero)
{
    // In each pair, an X kind stands where the y axis belongs or a Y kind stands where the x axis
    // belongs.
    const Axis pairs[][2] = {{Axis::XLin, Axis::XLin},
                             {Axis::XLog, Axis::XLin},
                             {Axis::YLog, Axis::YLin},
                             {Axis::YLin, Axis::XLin}};
    for (const auto& p : pairs) {
        GraphLineEquation line(p[0], p[1], 1.0, 1.0, 10.0, 5.0);
        EXPECT_EQ(line.Func(5.0), 0.0) << p[0] << "," << p[1];
    }
}

TEST(LineEquation, OnlyTheLinearLogPairReplacesNonPositiveValues)
{
    // The log-log pair takes the logarithm of what it is given: y1 = 0 makes it meaningless
    // rather than clamping to the near-zero value.
    GraphLineEquation logLog(Axis::XLog, Axis::YLog, 1.0, 0.0, 10.0, 1.0);
    // The test checks only that the result differs from 1e-05; the value itself is not asserted.
    EXPECT_NE(logLog.Func(1.0), 1e-05);
}

TEST(LineEquation, IsValidCoversTheHalfOpenTruncatedRange)
{
    GraphLineEquation line(Axis::XLin, Axis::YLin, 0.0, 0.0, 100.0, 1.0);
    for (int x = 0; x < 100; ++x)
        EXPECT_TRUE(line.IsValid(x)) << x;
    EXPECT_FALSE(line.IsValid(100));
    EXPECT_FALSE(line.IsValid(-1));

    // 10.9 truncates to 10 and 20.9 to 20, so exactly 10 through 19 pass.
    GraphLineEquation fractional(Axis::XLin, Axis::YLin, 10.9, 0.0, 20.9, 1.0);
    EXPECT_FALSE(fractional.IsValid(9));
    for (int x = 10; x <= 19; ++x)
        EXPECT_TRUE(fractional.IsValid(x)) << x;
    EXPECT_FALSE(fractional.IsValid(20));

    // Truncation is toward zero, also for negative abscissas.
    GraphLineEquation negative(Axis::XLin, Axis::YLin, -10.9, 0.0, -0.5, 1.0);
    EXPECT_EQ(negative.x1, -10);
    EXPECT_EQ(negative.x2, 0);
    EXPECT_FALSE(negative.IsValid(-11));
    EXPECT_TRUE(negative.IsValid(-10));
    EXPECT_FALSE(negative.IsValid(0));
}

TEST(LineEquation, EndPointsEnterTheCoefficientsUntruncated)
{
    GraphLineEquation line(Axis::XLin, Axis::YLin, 0.5, 0.0, 1.5, 1.0);
    // Halfway between 0.5 and 1.5 gives 0.5. With the truncated ends 0 and 1, x = 1 would give 1.0
    // instead.
    EXPECT_DOUBLE_EQ(line.Func(1.0), 0.5);
    EXPECT_EQ(line.x1, 0);
    EXPECT_EQ(line.x2, 1);
}

} // namespace
