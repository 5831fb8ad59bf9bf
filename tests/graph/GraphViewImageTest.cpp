// The graph views drawn offscreen through the JUCE adaptor, probed at positions computed
// from the graph formulas: grid columns and dashes, marker colours, the active and
// secondary curves, the monitor's columns; and the mouse glue of the views.
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/JuceGraphViews.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"
#include "app/graph/TimeView.h"
#include "engine/dsp/GraphLineEquation.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>

using korvo::graph::EnvGraphView;

namespace {

constexpr int kBlue = 0xFF0000; // 0x00BBGGRR
constexpr int kRed = 0x0000FF;

juce::Image render(juce::Component& c)
{
    juce::Image image(juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    c.paintEntireComponent(g, false);
    return image;
}

int grey(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getRed();
}

class GraphViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gScrollPos = 0;
        gRange = 2.0;
        gGridIntervalTime = 0.5;
        gCurEditPartialId = 0;
    }

    // A 600 x 400 level graph over `active`, with `secondary` as partial 0's other list.
    void show(ControlPointList& active, bool log, ControlPointList* secondary = nullptr)
    {
        env = TESSELDRAWENV{};
        env.bMode = 1;
        env.m_cpList = &active;
        env.m_minValueY = log ? 1e-5 : 0.0;
        env.m_maxValueY = 1.0;
        env.m_bYLog = log ? 1 : 0;
        env.m_bDrawAll = 1;
        array[0] = secondary;
        env.m_cpArray = secondary ? array : nullptr;
        env.m_numOfEnv = 1;
        view.setParam(&env, nullptr);
        view.setSize(600, 400);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TESSELDRAWENV env;
    ControlPointList* array[1] = {nullptr};
    EnvGraphView view;
};

juce::MouseEvent eventAt(juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            now, {x, y}, now, 1, false);
}

} // namespace

TEST_F(GraphViews, GridsMarkersAndCurvesLandOnTheirPixels)
{
    // The active list lies along 1.5e-5 (row 358) with one marker of every kind; the
    // secondary list runs at 0.15 (row 86) to 1 s, then falls.
    ControlPointList active;
    active.LineColor(kRed);
    active.AddPoint(1e-5, 1.5e-5, true, false);
    const int types[] = {4, 8, 32, 128};
    const double times[] = {0.5, 1.0, 1.25, 1.5};
    for (int i = 0; i < 4; ++i)
        active.AddPoint(times[i], 1.5e-5, false, false)->Type = types[i];
    active.AddPoint(2.0, 1.5e-5, false, true);
    ControlPointList secondary;
    secondary.LineColor(kBlue);
    secondary.AddPoint(1e-5, 0.15, true, false);
    secondary.AddPoint(1.0, 0.15, false, false);
    secondary.AddPoint(2.0, 0.001, false, false);
    show(active, true, &secondary);
    const juce::Image image = render(view);

    // Time-grid columns (x + 0.5 at 0.5 s and 1 s) are darker than their neighbours.
    for (int x : {175, 300}) {
        EXPECT_LT(grey(image, x, 365), grey(image, x - 1, 365) - 60) << x;
        EXPECT_LT(grey(image, x, 365), grey(image, x + 1, 365) - 60) << x;
    }
    // The dashed 1e-4 line (row 302) from x 50.5: pixels half, half, empty, repeating.
    for (int x = 60; x < 120; ++x) {
        const int coverage = (x - 50) % 3 == 2 ? 255 : 191; // 50 % of alpha 0.5 on white
        EXPECT_NEAR(grey(image, x, 302), coverage, 14) << x;
    }
    // Each marker's centre in its exact colour.
    const juce::Colour colours[] = {juce::Colour(255, 255, 0), juce::Colour(0, 255, 255),
                                    juce::Colour(0, 0, 255), juce::Colour(128, 0, 128)};
    for (int i = 0; i < 4; ++i) {
        const int x = LinSampleToX(&env, static_cast<int>(times[i] * 44100));
        EXPECT_EQ(image.getPixelAt(x, 358), colours[i]) << types[i];
    }
    EXPECT_EQ(image.getPixelAt(LinSampleToX(&env, 0) + 1, 358).getGreen(), 255); // fixed
    // The secondary curve: three passes at alpha 0.25 over half of rows 85 and 86.
    const double alpha = 1 - std::pow(1 - 0.25 * 0.5, 3);
    for (int row : {85, 86}) {
        const juce::Colour c = image.getPixelAt(150, row);
        EXPECT_NEAR(c.getRed(), 255 * (1 - alpha), 12) << row;
        EXPECT_EQ(c.getBlue(), 255) << row;
    }
}

TEST_F(GraphViews, ActiveCurveFollowsItsExponentialSegment)
{
    ControlPointList active;
    active.LineColor(kRed);
    active.AddPoint(1e-5, 1.0, true, false);
    active.AddPoint(2.0, 0.001, false, true);
    show(active, false);
    const juce::Image image = render(view);
    const GraphLineEquation eq(GraphLineEquation::XLin, GraphLineEquation::YLog, 0, 1.0, 88200,
                               0.001);
    for (int x : {60, 100, 200, 320, 420, 540}) {
        const double expected = LinValueToY(&env, eq.Func(LinXToSample(&env, x)));
        double sum = 0;
        int n = 0;
        for (int y = 30; y < 371; ++y) {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() < 120) {
                sum += y;
                ++n;
            }
        }
        ASSERT_GT(n, 0) << x;
        EXPECT_NEAR(sum / n, expected, 2.0) << x;
    }
}

TEST_F(GraphViews, MonitorColumnsSpanTheirSamples)
{
    AllocWaveBuffer();
    for (int j = 0; j < gWaveLength; ++j)
        gWave[j].store(0.8 * std::sin(2 * M_PI * 5 * j / 44100.0));
    TESSELDRAWWAVE param;
    WaveMonitorView monitor;
    monitor.setSize(600, 200);
    monitor.initParam(&param);
    const juce::Image withWave = render(monitor);
    FreeWaveBuffer();
    const juce::Image without = render(monitor);
    AllocWaveBuffer();
    for (int j = 0; j < gWaveLength; ++j)
        gWave[j].store(0.8 * std::sin(2 * M_PI * 5 * j / 44100.0));

    // Pixel column 50 + i holds column i's line and half of column i + 1's.
    const auto extent = [&](int i) {
        double mn = 2, mx = -2;
        for (int j = static_cast<int>(i * 176.4); j < i * 176.4 + 176.4; ++j) {
            mn = std::min(mn, gWave[j].load());
            mx = std::max(mx, gWave[j].load());
        }
        return std::make_pair((1 - mx) * 90 + 10, (1 - mn) * 90 + 10);
    };
    for (int i : {3, 12, 20, 37, 44, 100, 230}) {
        const auto a = extent(i);
        const auto b = extent(i + 1);
        const double top = std::min(a.first, b.first);
        const double bottom = std::max(a.second, b.second);
        int first = -1, last = -1;
        for (int y = 12; y < 189; ++y)
            if (std::abs(grey(withWave, 50 + i, y) - grey(without, 50 + i, y)) > 30) {
                if (first < 0)
                    first = y;
                last = y;
            }
        ASSERT_GE(first, 0) << i;
        EXPECT_NEAR(first, top, 2.0) << i;
        EXPECT_NEAR(last, bottom, 2.0) << i;
    }
    FreeWaveBuffer();
}

TEST_F(GraphViews, MouseGlueSendsPressesDragsAndRightPressesToTheirFunctions)
{
    ControlPointList active;
    active.AddPoint(1e-5, 1.0, true, false);
    active.AddPoint(2.0, 1e-5, false, true);
    show(active, true);
    int posts = 0;
    korvo::NotificationCenter::defaultCenter().addObserver(
        this, "AMP_POINT_EDIT", nullptr, [&](const korvo::Notification&) { ++posts; });
    using Mods = juce::ModifierKeys;
    // A Control-click stays a left press (it marks the attack area).
    view.mouseDown(
        eventAt(view, 300.7f, 200.9f, Mods(Mods::leftButtonModifier | Mods::ctrlModifier)));
    ASSERT_EQ(active.Count(), 3);
    EXPECT_EQ(active.list[1]->Sample(), 44096);
    EXPECT_EQ(active.list[1]->AttackArea, 1);
    // Drags move only while the left button is down.
    render(view);
    view.mouseDrag(eventAt(view, 200, 150, Mods(Mods::rightButtonModifier)));
    EXPECT_EQ(active.list[1]->Sample(), 44096);
    view.mouseDrag(eventAt(view, 200, 150, Mods(Mods::leftButtonModifier)));
    EXPECT_EQ(active.list[1]->Sample(), GetGridSample(&env, 200));
    view.mouseUp(eventAt(view, 200, 150, Mods(Mods::leftButtonModifier)));
    render(view);
    view.mouseDown(eventAt(view, static_cast<float>(active.list[1]->pointX()),
                           static_cast<float>(active.list[1]->pointY()),
                           Mods(Mods::rightButtonModifier)));
    EXPECT_EQ(active.Count(), 2);
    EXPECT_EQ(posts, 2);
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
    gCP.reset();
}
