// The wave monitor through the recorder: its level labels, its columns for a known buffer
// zoomed out and zoomed in, and its pointer read-out.
#include "app/graph/DrawRecorder.h"
#include "app/graph/DrawWave.h"
#include "app/graph/Palette.h"
#include "app/graph/TimeView.h"
#include "engine/synth/WaveCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using korvo::graph::DrawOp;
using korvo::graph::DrawRecorder;
using korvo::graph::PathElement;

namespace {

class WaveMonitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plot holds 2 s over 500 columns. The read-out below implies 44100 samples a second,
        // so one column spans 176.4 samples.
        gScrollPos = 0;
        gRange = 2.0;
        gGridIntervalTime = 0.5;
        AllocWaveBuffer();
        ClearWaveBuffer();
        p.m_waveMagY = 1.0;
        LayoutWave(&p, 600, 200, 2.0); // plot 500 x 180 at (50, 10)
    }
    void TearDown() override { FreeWaveBuffer(); }

    // The wave path: the stroke in the label colour.
    std::vector<PathElement> wave()
    {
        DrawRecorder rec;
        korvo::graph::ContextScope scope(rec);
        EXPECT_EQ(DrawWave_OnDraw(&p, {0, 0, 600, 200}), 1);
        const auto strokes = rec.ops(DrawOp::Kind::StrokePath);
        // The wave is the last stroke; an empty vector stands for no stroke at all.
        return strokes.empty() ? std::vector<PathElement>{} : strokes.back().path.elements();
    }

    TESSELDRAWWAVE p;
};

} // namespace

TEST_F(WaveMonitor, LevelLabelsFollowTheMagnification)
{
    const struct
    {
        double mag;
        std::vector<std::string> labels;
    } cases[] = {
        {2.0, {"0.500", "0.375", "0.250", "0.125", "0", "-0.125", "-0.250", "-0.375", "-0.500"}},
        {0.5, {" 2.0", " 1.5", " 1.0", " 0.5", "0", "-0.5", "-1.0", "-1.5", "-2.0"}},
    };
    for (const auto& c : cases) {
        // The labels run from 1 / mag at the top to -1 / mag at the bottom in eight equal steps:
        // mag 2 gives ±0.5 in steps of 0.125.
        p.m_waveMagY = c.mag;
        DrawRecorder rec;
        korvo::graph::ContextScope scope(rec);
        DrawLevelGridValue(&p, {});
        EXPECT_EQ(rec.texts(), c.labels) << c.mag;
        const auto texts = rec.ops(DrawOp::Kind::DrawText);
        // The third label's box top is two eighths of the 180-pixel plot height, which is 45. Its
        // right edge, also 45, is five pixels left of the plot at 50.
        EXPECT_EQ(texts[2].rect.y, static_cast<int>(2 * 180 * 0.125));
        EXPECT_EQ(texts[2].rect.right(), 45);
    }
}

TEST_F(WaveMonitor, ZoomedOutEachColumnSpansItsSamples)
{
    // Column 0 covers samples 0..176, column 1 176..352.
    gWave[10] = 0.5;
    gWave[20] = -0.25;
    gWave[200] = 1.0;
    const auto e = wave();
    ASSERT_GE(e.size(), 6u);
    // A sample of v draws at (1 - v) · 90 + 10, so 0.5 gives 55, -0.25 gives 122.5 and 1.0 gives
    // 10. The silent rest of column 1 puts its bottom at 100.
    const double half = 90;
    EXPECT_EQ(e[0], (PathElement{PathElement::Kind::MoveTo, 50, (1 - 0.5) * half + 10}));
    EXPECT_EQ(e[1], (PathElement{PathElement::Kind::LineTo, 50, (1 + 0.25) * half + 10}));
    EXPECT_EQ(e[2], (PathElement{PathElement::Kind::MoveTo, 51, 10}));
    EXPECT_EQ(e[3], (PathElement{PathElement::Kind::LineTo, 51, 100}));
    // The previous top (55) is above this bottom (100): joined from the previous bottom.
    EXPECT_EQ(e[4], (PathElement{PathElement::Kind::MoveTo, 50, (1 + 0.25) * half + 10}));
    EXPECT_EQ(e[5], (PathElement{PathElement::Kind::LineTo, 51, 10}));
}

TEST_F(WaveMonitor, ZoomedInTheLineInterpolatesBetweenSamples)
{
    gRange = 0.01;
    // 0.01 s is 441 samples over 500 columns.
    LayoutWave(&p, 600, 200, 0.01); // 0.882 samples per pixel
    gWave[1] = 1.0;
    const auto e = wave();
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e[0], (PathElement{PathElement::Kind::MoveTo, 50, 100}));
    // Column 1 is at sample 0.882 of the rise from 0 to 1.
    EXPECT_EQ(e[1].x, 51);
    EXPECT_DOUBLE_EQ(e[1].y, (1 - 0.882) * 90 + 10);
    // Each column's piece starts with a move to where the previous piece ended.
    EXPECT_EQ(e[2], (PathElement{PathElement::Kind::MoveTo, 51, e[1].y}));
    // Column 2 is at sample 1.764, 0.764 of the way from 1 down to 0, so the value there is 0.236.
    EXPECT_DOUBLE_EQ(e[3].y, (1 - (1 - 0.764)) * 90 + 10); // sample 1.764
}

TEST_F(WaveMonitor, GridIsOnePathInTheColourOfItsLastLine)
{
    for (const double interval : {0.5, 10.0}) { // time lines at 0.5 .. 1.5 s, or none inside
        gGridIntervalTime = interval;
        DrawRecorder rec;
        korvo::graph::ContextScope scope(rec);
        DrawGrid(&p);
        const auto strokes = rec.ops(DrawOp::Kind::StrokePath);
        ASSERT_EQ(strokes.size(), 1u);
        // Each piece is a move and a line: eight level lines, plus time lines at 0.5, 1.0 and 1.5
        // s when the interval is 0.5. With a 10 s interval no time line falls inside the 2 s view,
        // so the path takes the level lines' colour.
        const size_t pieces = strokes[0].path.elements().size() / 2;
        EXPECT_EQ(pieces, interval == 0.5 ? 8u + 3u : 8u);
        EXPECT_EQ(strokes[0].colour, interval == 0.5 ? korvo::graph::palette::secondaryLabelColor
                                                     : korvo::graph::palette::tertiaryLabelColor);
    }
}

TEST_F(WaveMonitor, ReadOutShowsTheSampleUnderThePointer)
{
    korvo::graph::StringOutlet info;
    // x = 100 is 50 columns into the plot: 50 · 176.4 = 8820 samples, which is 200 ms. x = 50 is
    // the plot's left edge.
    EXPECT_EQ(DrawWave_OnMouseMove(&p, 100, 50, &info), 1);
    EXPECT_EQ(info.value, "8820 sample (200.000 ms)");
    EXPECT_EQ(DrawWave_OnMouseMove(&p, 50, 50, &info), 1);
    EXPECT_EQ(info.value, "0 sample (0.000 ms)");
    EXPECT_EQ(DrawWave_OnMouseMove(nullptr, 50, 50, &info), 0);
}

TEST_F(WaveMonitor, NoBufferOrNoPlotDrawsNoWave)
{
    TESSELDRAWWAVE empty;
    // A 0 x 0 layout leaves no plot: drawing still returns 1 but strokes nothing, and the read-out
    // returns 0.
    LayoutWave(&empty, 0, 0, 2.0);
    EXPECT_FALSE(WaveIsUsable(&empty));
    DrawRecorder rec;
    korvo::graph::ContextScope scope(rec);
    EXPECT_EQ(DrawWave_OnDraw(&empty, {}), 1);
    EXPECT_TRUE(rec.ops(DrawOp::Kind::StrokePath).empty());
    EXPECT_EQ(DrawWave_OnMouseMove(&empty, 60, 50, nullptr), 0);
    // With the buffer freed, drawing even a laid-out plot returns 0.
    FreeWaveBuffer();
    EXPECT_EQ(DrawWave_OnDraw(&p, {}), 0);
}
