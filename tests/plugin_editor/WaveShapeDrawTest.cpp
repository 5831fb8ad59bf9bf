// The wave-shape editor: adding, removing and dragging points with their limits, and the
// plot of the points the shaper fits.
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "tests/plugin_editor/EditorHarness.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

class WaveShape : public EditorTest
{
protected:
    ParamWaveShape& curve() { return *partial(0, 0).mOsc->mWaveShape; }
    void setCurve(std::initializer_list<ParamWaveShape::value_t> pts)
    {
        curve().mPoints.clearQuick();
        for (auto p : pts)
            curve().mPoints.add(p);
    }
    std::vector<std::pair<float, float>> points()
    {
        std::vector<std::pair<float, float>> out;
        for (auto p : curve().mPoints)
            out.push_back({p.x, p.y});
        return out;
    }
    juce::Point<float> at(float x, float y) { return editor.pixelOf(x, y).toFloat(); }

    WaveShapeDraw editor{0, 0, model.get()};
};

using Points = std::vector<std::pair<float, float>>;

} // namespace

TEST_F(WaveShape, MappingPutsPlusOneAtTheTop)
{
    EXPECT_EQ(editor.getWidth(), 364);
    EXPECT_EQ(editor.mGraph, juce::Rectangle<float>(32, 32, 300, 300));
    EXPECT_EQ(at(-1, 1), juce::Point<float>(32, 32));
    EXPECT_EQ(at(1, -1), juce::Point<float>(332, 332));
    EXPECT_EQ(editor.valueOf({182, 107}), juce::Point<float>(0, 0.5f));
}

TEST_F(WaveShape, RightClicksAddAndRemove)
{
    ChangeRecorder rec(*model->mNotify);
    deliver();
    rec.codes.clear();
    click(editor, at(0.25f, 0.75f), kRight);
    EXPECT_EQ(points(),
              (Points{{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {0.25f, 0.75f}, {0.5f, 0.5f}, {1, 1}}));
    rec.deliver();
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_wave_shape});
    // The press selects the new point; a drag moves it.
    editor.mouseDown(mouseEventAt(editor, at(0.2f, 0.2f), kRight));
    EXPECT_EQ(editor.mSelected, 3);
    editor.mouseUp(mouseEventAt(editor, at(0.2f, 0.2f), kRight));

    click(editor, at(-1, -1) + juce::Point<float>(2, -2), kRight); // first point: nothing
    click(editor, at(1, 1) + juce::Point<float>(-3, 3), kRight);   // last point: nothing
    EXPECT_EQ(curve().mPoints.size(), 7);
    click(editor, at(0, 0), kRight);
    EXPECT_EQ(curve().mPoints.size(), 6);
    EXPECT_EQ(editor.mSelected, -1);
    // Outside the graph nothing happens.
    click(editor, {10, 10}, kRight);
    EXPECT_EQ(curve().mPoints.size(), 6);
}

TEST_F(WaveShape, DragLimits)
{
    struct Case
    {
        const char* what;
        int index;
        juce::Point<float> from, to;
        std::pair<float, float> want;
    };
    const Case cases[] = {
        {"first point moves only vertically, to x -1",
         0,
         {-0.9f, -0.9f},
         {-0.5f, 0.5f},
         {-1, 0.5f}},
        {"last point to x +1", 4, {0.9f, 0.9f}, {0.5f, 0}, {1, 0}},
        {"inner point stops at its neighbour's x", 2, {0, 0}, {0.8f, 0.1f}, {0.5f, 0.1f}},
        {"... on the other side too", 2, {0, 0}, {-0.9f, 0.1f}, {-0.5f, 0.1f}},
    };
    for (const auto& c : cases) {
        setCurve({{-0.9f, -0.9f}, {-0.5f, -0.5f}, {0, 0}, {0.5f, 0.5f}, {0.9f, 0.9f}});
        drag(editor, at(c.from.x, c.from.y), {at(c.to.x, c.to.y)});
        EXPECT_NEAR(curve().mPoints[c.index].x, c.want.first, 1e-5) << c.what;
        EXPECT_NEAR(curve().mPoints[c.index].y, c.want.second, 1e-5) << c.what;
    }
    // A drag event outside the graph is ignored: the point keeps the last position inside.
    setCurve({{-1, -1}, {0, 0}, {1, 1}});
    drag(editor, at(0, 0), {at(0.1f, 0.2f), {182, 5}, {400, 182}});
    EXPECT_NEAR(curve().mPoints[1].x, 0.1f, 1e-5);
    EXPECT_NEAR(curve().mPoints[1].y, 0.2f, 1e-5);
}

// Two points at one place would make the spline's samples not finite: the plot fits the
// points the shaper fits, so a repeated point draws exactly as the single one.
TEST_F(WaveShape, RepeatedPointDrawsAsTheShaperHearsIt)
{
    setCurve({{-1, -1}, {-0.2f, 0.6f}, {0.3f, -0.4f}, {1, 1}});
    const juce::Image single = snapshot(editor);
    setCurve({{-1, -1}, {-0.2f, 0.6f}, {-0.2f, 0.6f}, {0.3f, -0.4f}, {1, 1}});
    const juce::Image repeated = snapshot(editor);
    EXPECT_EQ(korvo::test::maxPixelDifference(single, repeated), 0);
    EXPECT_GT(countNear(repeated, {32, 32, 300, 300}, juce::Colours::red, 60), 100);
}

TEST_F(WaveShape, OnePointDrawsOnlyItsSquare)
{
    setCurve({{0.5f, 0.5f}});
    const juce::Image image = snapshot(editor);
    EXPECT_EQ(countNear(image, {32, 32, 300, 300}, juce::Colours::red, 60), 0);
    // Its square outline in grey around (257, 107).
    EXPECT_EQ(image.getPixelAt(253, 103).getARGB(), juce::Colours::grey.getARGB());
}
