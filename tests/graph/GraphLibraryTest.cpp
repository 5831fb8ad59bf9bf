// The graph library through the recorder: conversions, the time and value axes with their
// labels and grids, the secondary curve, the markers, and the guards against sizes and
// steps that would divide by zero or loop forever.
#include "tests/graph/GraphFixture.h"

#include "app/graph/Palette.h"

#include <cmath>
#include <limits>

using korvo::graph::DrawOp;
using korvo::graph::PathElement;
using korvo::test::GraphTest;
using korvo::test::makeDefaultCutoff;
using korvo::test::makeDefaultVca;
namespace palette = korvo::graph::palette;

namespace {

// The y of every horizontal piece (y0 == y1, x0 != x1) of a path.
std::vector<double> horizontalYs(const korvo::graph::Path& path)
{
    std::vector<double> ys;
    const auto& e = path.elements();
    for (size_t i = 0; i + 1 < e.size(); ++i)
        if (e[i].kind == PathElement::Kind::MoveTo && e[i + 1].kind == PathElement::Kind::LineTo &&
            e[i].y == e[i + 1].y && e[i].x != e[i + 1].x)
            ys.push_back(e[i].y);
    return ys;
}

std::vector<std::string> textsRightOf(const korvo::graph::DrawRecorder& r, double maxX)
{
    std::vector<std::string> out;
    for (const DrawOp& op : r.ops(DrawOp::Kind::DrawText))
        if (op.align == korvo::graph::TextAlign::Right && op.rect.right() <= maxX)
            out.push_back(op.text);
    return out;
}

} // namespace

TEST_F(GraphTest, ConversionsOfTheDefaultGraphs)
{
    ControlPointList list;
    setUpGraph(list, 1, 1e-5, 1.0, true);
    EXPECT_EQ(env.m_rectGraph, (korvo::graph::Rect{50, 30, 500, 340}));
    EXPECT_DOUBLE_EQ(env.m_samplesPerPixel, 176.4);
    EXPECT_EQ(LinSampleToX(&env, 88200), 550);
    EXPECT_EQ(LinTimeToX(&env, 1.0), 300);
    EXPECT_EQ(LinXToSample(&env, 300), 44100);
    EXPECT_DOUBLE_EQ(LinXToValue(&env, 300), 1.0);
    EXPECT_DOUBLE_EQ(LinXToValue(&env, 0), 0.0);    // clamped to the plot
    EXPECT_DOUBLE_EQ(LinXToValue(&env, 1000), 2.0); // clamped to the plot
    EXPECT_EQ(LogYToValue(&env, 29), -1);
    EXPECT_EQ(LogYToValue(&env, 371), -1);
    EXPECT_NEAR(LogYToValue(&env, 200), std::pow(10.0, -2.5), 1e-12);
    // No logarithm for 0, a negative value or NaN: the bottom edge.
    EXPECT_EQ(LogValueToY(&env, 0.0), 370);
    EXPECT_EQ(LogValueToY(&env, -3.0), 370);
    EXPECT_EQ(LogValueToY(&env, std::numeric_limits<double>::quiet_NaN()), 370);

    // The frequency graph's default range as the editor stores it, widened from floats.
    setUpGraph(list, 0, static_cast<double>(0.01f), 100.0, true);
    EXPECT_EQ(LogValueToY(&env, 1.0), 199);

    setUpGraph(list, 0, 0.0, 100.0, false);
    EXPECT_EQ(LinValueToY(&env, 50.0), 200);
    EXPECT_DOUBLE_EQ(LinYToValue(&env, 200), 50.0);
    EXPECT_DOUBLE_EQ(LinYToValue(&env, 0), 100.0);  // clamped, never -1
    EXPECT_DOUBLE_EQ(LinYToValue(&env, 500), 1e-5); // at or below gNearZero
}

TEST_F(GraphTest, GridIntervalFollowsOnlyTheFourteenZoomSteps)
{
    ControlPointList list;
    setUpGraph(list, 1, 1e-5, 1.0, true, 0.05);
    EXPECT_EQ(gGridIntervalTime, 0.01);
    gRange = 0.3;
    SetXRangeEnv(&env, 0.3);
    EXPECT_EQ(gGridIntervalTime, 0.01);
    EXPECT_DOUBLE_EQ(env.m_samplesPerPixel, 44100 * 0.3 / 500);
}

TEST_F(GraphTest, TimeAxisLabelsEveryGridLineBelowThePlot)
{
    ControlPointList list;
    makeDefaultVca(list);
    setUpGraph(list, 1, 1e-5, 1.0, true);
    draw();
    std::vector<std::string> labels;
    for (const DrawOp& op : recorder.ops(DrawOp::Kind::DrawText))
        if (op.align == korvo::graph::TextAlign::Centre)
            labels.push_back(op.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0", "(sec)"}));
    const DrawOp* half = recorder.findText("0.5");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->rect.y, 377);                                          // 7 below the plot
    EXPECT_EQ(half->rect.x, static_cast<int>(175 - half->rect.width / 2)); // centred on x
    EXPECT_EQ(half->fontSize, 9);
    EXPECT_EQ(recorder.findText("(sec)")->rect.y, 377);

    // The first solid stroke after the value axis: the time grid with the side frame.
    const auto strokes = recorder.ops(DrawOp::Kind::StrokePath);
    const auto timeAxis = std::find_if(strokes.begin(), strokes.end(), [](const DrawOp& op) {
        const auto& e = op.path.elements();
        return op.path.lineDash().empty() && !e.empty() && e[0].x == 50.5 && e[0].y == 30;
    });
    ASSERT_NE(timeAxis, strokes.end());
    EXPECT_EQ(timeAxis->colour, palette::secondaryLabelColor);
    EXPECT_EQ(timeAxis->path.elements()[2], (PathElement{PathElement::Kind::MoveTo, 175.5, 30}));
}

TEST_F(GraphTest, LinearValueAxisLabelsTicksOutsideThePlotButDrawsNoGridThere)
{
    ControlPointList list;
    makeDefaultCutoff(list);
    setUpGraph(list, 0, 0.01, 100.0, false);
    draw();
    EXPECT_EQ(
        textsRightOf(recorder, 45),
        (std::vector<std::string>{"   0.00", "  10.00", "  20.00", "  30.00", "  40.00", "  50.00",
                                  "  60.00", "  70.00", "  80.00", "  90.00", " 100.00"}));
    EXPECT_EQ(recorder.findText("   0.00")->rect.y, 370 - 5);
    EXPECT_NE(recorder.findText("Frequency"), nullptr);
    EXPECT_EQ(recorder.findText("Frequency")->rect.y, 5);
    const auto strokes = recorder.ops(DrawOp::Kind::StrokePath);
    ASSERT_GE(strokes.size(), 2u);
    // Grid dashed {1, 2}: ten lines, none at the tick 0 below the plot.
    EXPECT_EQ(strokes[0].path.lineDash(), (std::vector<double>{1, 2}));
    EXPECT_EQ(strokes[0].colour, palette::secondaryLabelColor);
    EXPECT_EQ(horizontalYs(strokes[0].path).size(), 10u);
    EXPECT_EQ(horizontalYs(strokes[1].path), (std::vector<double>{30.5, 370.5}));

    // At the 10k top the top label is wider than the 45 points left of the plot: it starts at
    // the view's edge, whole, instead of losing its first figure.
    recorder.clear();
    setUpGraph(list, 0, 0.01, 10000.0, false);
    draw();
    const DrawOp* top = recorder.findText("10000.00");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->rect.x, 0.0);
    EXPECT_LT(top->rect.right(), 50.0) << "clear of the plot's frame";
    // A label that fits keeps its place, 5 points left of the plot.
    ASSERT_NE(recorder.findText("9000.00"), nullptr);
    EXPECT_EQ(recorder.findText("9000.00")->rect.right(), 45.0);
}

TEST_F(GraphTest, LogarithmicAxesLabelTheirDecades)
{
    ControlPointList list;
    makeDefaultVca(list);
    const struct
    {
        char mode;
        double min;
        double max;
        std::vector<std::string> labels;
        size_t majors;
        size_t minors;
    } cases[] = {
        // From 0.5: 0.5 on the bottom edge (no line), 0.6 .. 0.9 minor, 1 major on the top.
        {1, 0.5, 1.0, {"0.50", "1.00"}, 1, 4},
        {1, 1e-5, 1.0, {"1E-05", "1E-04", "1E-03", "0.01", "0.10", "1.00"}, 5, 40},
        {0, 0.01, 10000, {"0.01", "0.10", "  1", " 10", "100", "1k", "10k"}, 6, 48},
        // Widened from a float, the decades miss 1000 and 10000 exactly.
        {0,
         static_cast<double>(0.01f),
         10000,
         {"0.01", "0.10", "1.00", " 10", "100", "1000", "10000"},
         6,
         48},
    };
    for (const auto& c : cases) {
        recorder.clear();
        setUpGraph(list, c.mode, c.min, c.max, true);
        draw();
        EXPECT_EQ(textsRightOf(recorder, 45), c.labels) << c.min;
        const auto strokes = recorder.ops(DrawOp::Kind::StrokePath);
        ASSERT_GE(strokes.size(), 3u);
        EXPECT_EQ(strokes[0].colour, palette::secondaryLabelColor);
        EXPECT_EQ(strokes[1].colour, palette::tertiaryLabelColor);
        for (int i : {0, 1}) {
            EXPECT_EQ(strokes[i].path.lineDash(), (std::vector<double>{1, 2}));
            EXPECT_EQ(strokes[i].path.elements().back().kind, PathElement::Kind::Close);
        }
        EXPECT_EQ(horizontalYs(strokes[0].path).size(), c.majors) << c.min;
        EXPECT_EQ(horizontalYs(strokes[1].path).size(), c.minors) << c.min;
    }
}

TEST_F(GraphTest, SecondaryCurveIsDrawnOncePerPointAtQuarterAlphaAndNeverWhenActive)
{
    ControlPointList active;
    makeDefaultVca(active);
    ControlPointList other;
    other.LineColor(0x7280fa);
    other.AddPoint(1e-5, 1.0, true, false);
    other.AddPoint(0.5, 0.1, false, false);
    other.AddPoint(1.0, 1e-3, false, false);
    ControlPointList* array[2] = {&other, &other};
    for (bool log : {true, false}) {
        recorder.clear();
        setUpGraph(active, 1, 1e-5, 1.0, log);
        env.m_cpArray = array;
        env.m_numOfEnv = 2;
        env.m_bDrawAll = 1;
        other.Active(false);
        draw();
        const korvo::graph::Colour quarter = korvo::graph::colourFromBGR(0x7280fa, 0.25);
        int passes = 0;
        for (const DrawOp& op : recorder.ops(DrawOp::Kind::StrokePath))
            if (op.colour == quarter) {
                ++passes;
                EXPECT_EQ(op.lineWidth, 1.0);
                EXPECT_TRUE(op.clipped);
            }
        // Three passes of one path (log) or of one path per segment (linear); only the
        // entry of the edited partial is drawn.
        EXPECT_EQ(passes, log ? 3 : 6) << log;

        recorder.clear();
        other.Active(true);
        draw();
        for (const DrawOp& op : recorder.ops(DrawOp::Kind::StrokePath))
            EXPECT_NE(op.colour, quarter);
    }
}

TEST_F(GraphTest, MarkersByTypeAndFixing)
{
    ControlPointList list;
    makeDefaultVca(list); // both fixed: green
    auto plain = list.AddPoint(1.0, 0.1, false, false);
    plain->Sample(44100);
    auto typeless = list.AddPoint(1.5, 0.01, false, false);
    typeless->Type = 0;
    auto cyan = list.AddPoint(1.8, 0.01, false, false);
    cyan->Type = 8;
    setUpGraph(list, 1, 1e-5, 1.0, true);
    draw();
    const auto fills = recorder.ops(DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].colour, palette::greenColor);
    EXPECT_EQ(fills[1].colour, palette::greenColor);
    EXPECT_EQ(fills[2].colour, palette::yellowColor);
    EXPECT_EQ(fills[2].rect, (korvo::graph::Rect{297, LogValueToY(&env, 0.1) - 3.0, 7, 7}));
    EXPECT_EQ(fills[3].colour, palette::cyanColor);
    EXPECT_EQ(recorder.ops(DrawOp::Kind::StrokeRect).back().colour, palette::blackColor);
}

TEST_F(GraphTest, TooSmallViewsKeepTheirLayoutAndDrawOnlyTheFrame)
{
    ControlPointList list;
    makeDefaultVca(list);
    // A view that starts at 0 x 0, as components do, has no plot and no scale.
    setUpGraph(list, 1, 1e-5, 1.0, true);
    env = TESSELDRAWENV{};
    env.m_cpList = &list;
    InitGraph(&env, {});
    SetXRangeEnv(&env, 2.0);
    EXPECT_FALSE(GraphIsUsable(&env));
    draw();
    EXPECT_EQ(recorder.ops(DrawOp::Kind::StrokePath).size(), 0u);
    EXPECT_EQ(recorder.ops(DrawOp::Kind::StrokeRect).size(), 1u);
    EXPECT_EQ(DrawEnv_OnLButtonDown(&env, 300, 200, 0), 0);
    EXPECT_EQ(DrawEnv_OnRButtonDown(&env, 50, 30), 0);
    EXPECT_EQ(DrawEnv_OnMouseMove(&env, 300, 200, nullptr), 0);
    EXPECT_EQ(list.Count(), 2);

    // Shrinking a laid-out graph to 100 points keeps the last layout.
    setUpGraph(list, 1, 1e-5, 1.0, true);
    env.lClientX = 100;
    InitGraph(&env, {});
    SetXRangeEnv(&env, 2.0);
    EXPECT_EQ(env.m_rectGraph.width, 500);
    EXPECT_DOUBLE_EQ(env.m_samplesPerPixel, 176.4);
}

TEST_F(GraphTest, AxisLoopsEndWithoutAStepOrAPositiveMinimum)
{
    ControlPointList list;
    makeDefaultVca(list);
    for (double interval : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        setUpGraph(list, 1, 0.0, 0.5, false); // int(0.5) = 0: no value step either
        gGridIntervalTime = interval;
        draw();
        setUpGraph(list, 1, -1.0, 1.0, true); // no logarithm of the minimum
        gGridIntervalTime = interval;
        draw();
    }
    EXPECT_NE(recorder.findText("(sec)"), nullptr);
}

TEST_F(GraphTest, HugeAndNonFiniteValuesDrawNoUndefinedVertex)
{
    ControlPointList list;
    list.AddPoint(1e-5, 1e300, true, false);
    list.AddPoint(0.5, std::numeric_limits<double>::quiet_NaN(), false, false);
    list.AddPoint(1.0, -1e300, false, false);
    list.list[2]->Sample(2147483647);
    for (bool log : {true, false}) {
        setUpGraph(list, 1, 1e-5, 1.0, log);
        draw();
    }
    for (const DrawOp& op : recorder.ops(DrawOp::Kind::StrokePath))
        for (const PathElement& e : op.path.elements())
            EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
}
