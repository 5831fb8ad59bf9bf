// The envelope plot on its own: tick tables for each scale, time ticks walked over the
// visible columns only, and drawing of hostile stored values (huge, zero, NaN) without
// wrapping pixels or reaching out of the int range.
#include "plugin/editor/envelope/DrawEnvGraph.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <limits>
#include <vector>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// A graph as an editor leaves it: 632 columns visible at the given span, not scrolled
// unless `scroll` says so.
void setScale(DrawEnvGraph& g, float ymax, float ymin, bool log, float span = 200.0f,
              int scroll = 0)
{
    const int width = int((10000.0f / span) * 632.0f);
    g.setBounds(0, 0, width, 345);
    g.graphBounds = g.getBounds();
    g.visibleArea = {scroll, 10, 632, 327};
    g.ymax = ymax;
    g.ymin = ymin;
    g.log = log;
    g.span = span;
    g.update();
}

std::vector<float> labels(const juce::Array<DrawEnvGraph::Tick>& ticks)
{
    std::vector<float> out;
    for (const auto& t : ticks)
        out.push_back(t.label);
    return out;
}

constexpr float N = DrawEnvGraph::kNoLabel;

} // namespace

TEST(EnvelopeGraph, ValueTicksFollowTheScale)
{
    struct Case
    {
        float ymax, ymin;
        bool log;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0, -100, false, {0, -10, -20, -30, -40, -50, -60, -70, -80, -90, -100}},
        {0, -12, false, {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12}},
        {0, -60, false, {0, -6, -12, -18, -24, -30, -36, -42, -48, -54, -60}},
        {100, 0.1f, false, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {10000, 0.01f, false, {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}},
        {100, 0.1f, true, {0.1f, N, N, N, N,  N, N, N, N, 1, N, N, N, N,
                           N,    N, N, N, 10, N, N, N, N, N, N, N, N, 100}},
        {-10, 0, false, {}}, // top below bottom: no ticks
    };
    for (const auto& c : cases) {
        DrawEnvGraph g;
        setScale(g, c.ymax, c.ymin, c.log);
        const auto got = labels(g.valueTicks);
        ASSERT_EQ(got.size(), c.expected.size()) << c.ymax << " " << c.ymin << " " << c.log;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.ymax << " " << c.ymin << " tick " << i;
    }
}

TEST(EnvelopeGraph, LogAxisFromHundredthToTenThousandLabelsOnlyDecades)
{
    DrawEnvGraph g;
    setScale(g, 10000, 0.01f, true);
    std::vector<float> labelled;
    for (const auto& t : g.valueTicks)
        if (t.label != N)
            labelled.push_back(t.label);
    const std::vector<float> decades = {0.01f, 0.1f, 1, 10, 100, 1000, 10000};
    ASSERT_EQ(labelled.size(), decades.size());
    for (size_t i = 0; i < decades.size(); ++i)
        EXPECT_FLOAT_EQ(labelled[i], decades[i]);
    // Rows rise with the value, and the top tick stays inside the frame.
    for (int i = 1; i < g.valueTicks.size(); ++i)
        EXPECT_LE(g.valueTicks[i].pos, g.valueTicks[i - 1].pos);
    EXPECT_GT(g.valueTicks.getLast().pos, float(g.visibleArea.getY()));
}

TEST(EnvelopeGraph, TimeTicksStandATenthOfTheSpanApart)
{
    struct Case
    {
        float span;
        int scroll;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {200, 0, {20, 40, 60, 80, 100, 120, 140, 160, 180}},
        {10000, 0, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}},
        {0.5f, 0, {0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f}},
        // Scrolled to the last view of the 0.5 ms span: still one tick per tenth.
        {0.5f,
         12640000 - 632,
         {9999.5f, 9999.6f, 9999.6f, 9999.7f, 9999.7f, 9999.8f, 9999.8f, 9999.9f, 9999.9f}},
    };
    for (const auto& c : cases) {
        DrawEnvGraph g;
        setScale(g, 0, -100, false, c.span, c.scroll);
        const auto got = labels(g.timeTicks);
        ASSERT_EQ(got.size(), c.expected.size()) << c.span;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 0.01) << c.span << " tick " << i;
        // One column after the first column of each tenth (the second tenth starts at 64).
        if (c.scroll == 0) {
            EXPECT_FLOAT_EQ(g.timeTicks[0].pos, 65.0f) << c.span;
        }
    }
}

TEST(EnvelopeGraph, NarrowViewHasNoTimeTicks)
{
    DrawEnvGraph g;
    setScale(g, 0, -100, false);
    g.visibleArea.setWidth(1);
    g.update();
    EXPECT_TRUE(g.timeTicks.isEmpty());
}

// Stored values from documents: huge, zero or negative on a log axis, NaN. The drawing must
// neither wrap (a stray line across the frame) nor convert out-of-range floats to ints
// (the sanitizer build checks float-to-int casts here); NaN points are neither drawn nor hit.
TEST(EnvelopeGraph, HostileValuesDrawInsideTheFrameAndNaNIsNeverHit)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ParamterNotify notify;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int kind : {0, 1, 2}) {
        for (bool log : {false, true}) {
            ParamEnvelope env(&notify, kind == 2, kind, ParamterNotify::chg_vcf);
            for (auto p : std::vector<ParamEnvelope::value_t>{{0, 1e30f},
                                                              {50, 0},
                                                              {60, -5},
                                                              {70, nan},
                                                              {80, 1},
                                                              {80, 100},
                                                              {1e30f, 1},
                                                              {nan, 3},
                                                              {90, inf},
                                                              {100, -inf}})
                env.mPoints.add(p);
            DrawEnvGraph g;
            g.unitKind = kind;
            setScale(g, kind == 2 ? 0.0f : 100.0f, kind == 2 ? -100.0f : 0.1f, log && kind != 2);
            juce::Image image(juce::Image::ARGB, g.getWidth() > 4000 ? 700 : g.getWidth(), 345,
                              true);
            {
                juce::Graphics gr(image);
                g.drawTics(gr);
                g.drawMark(gr, juce::Colours::red, &env);
                g.drawLine(gr, juce::Colours::red, &env);
            }
            // Nothing outside the plot frame (the marks and curves are clipped to it; the grid
            // lines on its edges spread half a pixel).
            const auto frame = g.plotFrame().expanded(1);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (!frame.contains(x, y)) {
                        ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0)
                            << kind << log << " at " << x << "," << y;
                    }
            // The NaN value at 70 ms is not hit even where its column is.
            const float col70 = g.columnOf(70.0f);
            for (float y = 0; y < 345; y += 3) {
                EXPECT_NE(g.getValueIndexFromPos({col70, y}, &env), 3);
            }
        }
    }
}
