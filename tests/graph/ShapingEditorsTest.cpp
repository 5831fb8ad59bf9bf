// The biquad plot and the wave-shape canvas as plain functions: slider scales, grid, labels
// and responses through the recorder; the canvas's points, mouse functions and curve.
#include "app/editor/model/BiquadScales.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/DrawBiquad.h"
#include "app/graph/DrawRecorder.h"
#include "app/graph/DrawWaveShaping.h"
#include "app/graph/Palette.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/SndBiquad.h"
#include "engine/synth/SndWaveShaping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using namespace korvo::graph;
using namespace korvo::editor;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BiquadScales, PositionsValuesAndTexts)
{
    // Frequency runs over three decades from 20 Hz across 400 positions: position 226 maps back to
    // 20 · 10^(3 · 226 / 400) = 990.9 Hz, and position 399 maps back to 19657.58 Hz.
    EXPECT_EQ(freqPosition(1000.0), 226);
    EXPECT_NEAR(freqAtPosition(226), 990.9003915, 1e-6);
    EXPECT_EQ(freqPosition(20.0), 0);
    EXPECT_EQ(freqPosition(20000.0), 399);
    EXPECT_NEAR(freqAtPosition(399), 19657.58, 0.01);
    EXPECT_EQ(qPosition(5.0), 89);
    EXPECT_EQ(qPosition(0.7071), 61);
    EXPECT_EQ(valueText(0.7071), "0.707");
    // Gain position 50 is unity, or 0 dB. Fifteen positions up gives 6 dB, which as a linear
    // factor is 10^(6 / 20) = 1.9953.
    EXPECT_EQ(gainPosition(1.0), 50);
    EXPECT_EQ(valueText(gainDbAtPosition(50)), "0.000");
    EXPECT_EQ(valueText(gainDbAtPosition(65)), "6.000");
    EXPECT_NEAR(gainAtPosition(65), 1.9953, 5e-5);
    // Beyond a slider: the Part's rule (the slider shows its end).
    EXPECT_EQ(freqPosition(40000.0), 440);
    // Values that are not positive and finite sit at position 0.
    for (double v : {0.0, -5.0, kNaN, kInf, -kInf}) {
        EXPECT_EQ(freqPosition(v), 0) << v;
        EXPECT_EQ(qPosition(v), 0) << v;
        EXPECT_EQ(gainPosition(v), 0) << v;
    }
}

// A 612 x 260 plot 14 points from the panel's left and bottom edges over one voice.
class BiquadPlotTest : public ::testing::Test
{
protected:
    // Binds the filter array to this fixture's voice and plots its first entry.
    void SetUp() override
    {
        InitBiquadLineColors();
        RebuildFilterArray(&voice);
        p.m_rectGraph = {14, 14, 612, 260};
        p.m_param = filterArray[0];
    }
    // Rebuilds the array with no voice before `voice`, which its entries were built from, is
    // destroyed with the fixture.
    void TearDown() override { RebuildFilterArray(nullptr); }

    // Index 0 picks the partial's first biquad; any other index picks its second.
    BiquadParam& bq(int partial, int b)
    {
        return b == 0 ? voice.m_partialParam[partial].m_biquad1
                      : voice.m_partialParam[partial].m_biquad2;
    }

    VoiceParam voice;
    TESSELBIQUADDLG p;
};

// Keeps the ops of one kind, in recorded order.
std::vector<DrawOp> only(const std::vector<DrawOp>& ops, DrawOp::Kind kind)
{
    std::vector<DrawOp> out;
    for (const auto& op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

TEST_F(BiquadPlotTest, GridAndLabelsFollowTheType)
{
    // `horizontal` counts the gain lines and `gains` lists their labels top to bottom. The pass
    // types go in 10 dB steps from +20 to -80, peaking and shelves from +20 to -20, and type 7 has
    // none.
    struct Case
    {
        int type;
        int horizontal;
        std::vector<std::string> gains;
    };
    const Case cases[] = {
        {BQF_LPF,
         11,
         {"+20", "+10", "  0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80"}},
        {BQF_BPF,
         11,
         {"+20", "+10", "  0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80"}},
        {BQF_PEAKING, 5, {"+20", "+10", "  0", "-10", "-20"}},
        {BQF_HIGHSHELF, 5, {"+20", "+10", "  0", "-10", "-20"}},
        {BQF_LOWSHELF, 5, {"+20", "+10", "  0", "-10", "-20"}},
        {7, 0, {}},
    };
    // Plot width and height less the margins, 585.5 x 233, kept in float so the expected pixels
    // come out of the same single-precision arithmetic.
    const float wf = 612 - 26.5f;
    const float hf = 260 - 27.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        p.m_param->m_type = static_cast<BQF_TYPE>(c.type);
        DrawRecorder rec;
        {
            ContextScope scope(rec);
            DrawGrid(&p);
            DrawGridStr(&p);
        }
        const auto strokes = rec.ops(DrawOp::Kind::StrokePath);
        // Two fixed strokes, then twelve frequency lines, then one stroke per gain line, each a
        // single two-point segment.
        ASSERT_EQ(int(strokes.size()), 2 + 12 + c.horizontal);
        for (const auto& s : strokes) {
            EXPECT_EQ(s.colour, palette::tertiaryLabelColor);
            const auto& e = s.path.elements();
            ASSERT_EQ(e.size(), 2u);
            // Every grid line lies on half-pixel positions.
            for (const auto& v : e) {
                EXPECT_EQ(v.x - std::floor(v.x), 0.5);
                EXPECT_EQ(v.y - std::floor(v.y), 0.5);
            }
        }
        // The bottom and the 1 kHz line, in single precision.
        const double yb = int(hf + 13.5f) + 0.5;
        // Stroke 0 ends on the bottom: int(233 + 13.5) + 0.5 = 246.5.
        EXPECT_EQ(strokes[0].path.elements()[1].y, yb);
        // 1 kHz lies log10(1000) - log10(20) = 1.699 decades in, of three. So 1.699 / 3 · 585.5 +
        // 26.5 = 358.08, giving 358.5; it is the eighth of the twelve frequency lines.
        const double x1k = int((std::log10(1000.0f) - 1.30103f) / 3.0f * wf + 26.5f) + 0.5;
        EXPECT_EQ(strokes[2 + 7].path.elements()[0].x, x1k);
        if (c.horizontal == 5) {
            // Five gain lines a quarter of 233 apart put the last one, index 4, at int(233 + 13.5)
            // + 0.5 = 246.5, on the bottom.
            EXPECT_EQ(strokes[14 + 4].path.elements()[0].y, int(4 * hf * 0.25f + 13.5f) + 0.5);
        }

        const auto texts = rec.texts();
        // The twelve frequency labels come first, then the gain labels.
        ASSERT_EQ(texts.size(), 12 + c.gains.size());
        EXPECT_EQ(texts[7], "1K");
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 12, texts.end()), c.gains);
        // Label boxes from the frame origin (14, 14): centred under their lines, inside the
        // plot view.
        const auto labels = rec.ops(DrawOp::Kind::DrawText);
        const DrawOp& k1 = labels[7];
        // The 1 kHz label centre is computed with a width of 585, not 585.5. int(1.699 / 3 · 585)
        // = 331; adding 26.5 and truncating gives 357, and the frame offset of 14 cancels. The
        // label's top is 274 - 28 = 246.
        EXPECT_NEAR(k1.rect.x + k1.rect.width / 2,
                    int(int((3 - 1.3010299956639813) / 3 * 585) + 26.5) + 14 - 14, 0.5);
        EXPECT_EQ(k1.rect.y, int(14 + 260.0) - 28);
        for (const auto& l : labels) {
            EXPECT_GE(l.rect.x, 0.0) << l.text;
            EXPECT_GE(l.rect.y, 0.0) << l.text;
            EXPECT_LE(l.rect.right(), 612.0) << l.text;
            EXPECT_LE(l.rect.bottom(), 260.0) << l.text;
        }
        if (!c.gains.empty()) {
            // The steps use integer division: 233 / 10 = 23 and 233 / 4 = 58. So the last gain
            // label's top is int(10 · 23 - 7 + 13.5) = 236 for eleven labels and int(4 · 58 - 7 +
            // 13.5) = 238 for five.
            const int step = c.horizontal == 11 ? 233 / 10 : 233 / 4;
            EXPECT_EQ(labels.back().rect.y, int(int((c.gains.size() - 1) * step) + 14 - 21 + 13.5));
        }
    }
}

// Each curve vertex against the response formulas, from a filter of its own.
TEST_F(BiquadPlotTest, ResponsesFollowTheFormulasWithTheirColoursAndWidths)
{
    struct Case
    {
        int type1, type2, partial, selected;
        Colour colour1, colour2;
        double width1, width2;
    };
    InitBiquadLineColors();
    // In these cases the selected filter is stroked 2 wide and the other 1 wide. The selected one
    // turns red in the shelving and peaking cases and keeps its own line colour in the low-pass
    // and notch cases.
    const Case cases[] = {
        {BQF_HIGHSHELF, BQF_LOWSHELF, 2, 1, gBQLineColor[0], palette::redColor, 1, 2},
        {BQF_LPF, BQF_LPF, 2, 1, gBQLineColor[0], gBQLineColor[1], 1, 2},
        {BQF_PEAKING, BQF_HPF, 0, 0, palette::redColor, gBQLineColor[1], 2, 1},
        {BQF_NOTCH, BQF_BPF, 5, 0, gBQLineColor[0], gBQLineColor[1], 2, 1},
    };
    const double w = 612 - 26.5, h = 260 - 27.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type1 * 10 + c.type2);
        // Both filters are reset first so that no value carries over from the previous case. The
        // first then gets a gain of 4; the second gets 3 kHz and a gain below 1.
        bq(c.partial, 0) = BiquadParam();
        bq(c.partial, 1) = BiquadParam();
        bq(c.partial, 0).m_type = static_cast<BQF_TYPE>(c.type1);
        bq(c.partial, 1).m_type = static_cast<BQF_TYPE>(c.type2);
        bq(c.partial, 0).m_gain = 4.0;
        bq(c.partial, 1).m_gain = 0.3;
        bq(c.partial, 1).m_freq = 3000.0;
        p.m_curPartial = c.partial;
        p.m_curBiquadID = c.selected;
        DrawRecorder rec;
        {
            ContextScope scope(rec);
            FreqCalc(&p, 0);
        }
        const auto strokes = rec.ops(DrawOp::Kind::StrokePath);
        ASSERT_EQ(strokes.size(), 2u);
        const Colour colours[2] = {c.colour1, c.colour2};
        const double widths[2] = {c.width1, c.width2};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(strokes[i].colour, colours[i]);
            EXPECT_EQ(strokes[i].path.lineWidth(), widths[i]);
            const BiquadParam& b = bq(c.partial, i);
            // The expected response comes from a separate SndBiquad set from the same parameters,
            // so the plot is checked against the engine's filter rather than against itself.
            SndBiquad f;
            f.SetParam(b.m_type, b.m_freq, b.m_q, b.m_gain);
            // Types numbered 4 and above are plotted on the shelf scale; the rest use the pass
            // scale.
            const bool shelf = b.m_type >= 4;
            int checked = 0;
            for (const auto& e : strokes[i].path.elements()) {
                const double m = e.x - 26.5;
                // m is the offset from the left margin at 26.5. The frequency is 10^(3m / w +
                // log10 20), which runs from 20 Hz at m = 0 to 20 kHz at m = w.
                const double fr = m == 0 ? 20.0 : std::pow(10.0, 3.0 * m / w + 1.3010299956639813);
                const double r = f.FreqResponse(fr);
                // Shelf scale: half the height per decade of response around the middle,
                // truncated, so r = 1 gives trunc(116.5) = 116 and r = 10 gives 0. Pass scale: 100
                // dB over the height, +20 dB at the top and -80 dB at the bottom, not truncated,
                // so r = 1 gives 0.2 · 233 = 46.6.
                const double y = shelf ? std::trunc(std::log10(r) * h * -0.5 + 0.5 * h)
                                       : (100 - (20 * std::log10(r) + 80)) * h / 100;
                // 13.5 is the top margin inside the frame.
                ASSERT_NEAR(e.y - 13.5, y, 1e-9) << m;
                if (!shelf && m > 0) { // the start vertex is not tested
                    ASSERT_LT(e.y - 13.5, h);
                }
                ++checked;
            }
            // More than 500 vertices shows that the loop checked a dense curve, not an empty or
            // shortened path.
            EXPECT_GT(checked, 500);
        }
    }
}

// Gains of 0 or below, or not finite, give responses whose logarithm is not finite: those
// points are left out, and no vertex is undefined.
TEST_F(BiquadPlotTest, NonFiniteResponsePointsAreSkipped)
{
    for (int type : {BQF_LPF, BQF_PEAKING, BQF_HIGHSHELF, BQF_LOWSHELF}) {
        // Each bad gain goes to the first filter while the second gets a NaN frequency, across
        // pass, peaking and shelf types.
        for (double gain : {0.0, -1.0, kNaN, kInf}) {
            SCOPED_TRACE(type * 100 + gain);
            bq(0, 0).m_type = static_cast<BQF_TYPE>(type);
            bq(0, 0).m_gain = gain;
            bq(0, 1).m_type = static_cast<BQF_TYPE>(type);
            bq(0, 1).m_freq = kNaN;
            DrawRecorder rec;
            {
                ContextScope scope(rec);
                Biquad_OnDraw(&p);
            }
            for (const auto& s : rec.ops(DrawOp::Kind::StrokePath))
                for (const auto& e : s.path.elements()) {
                    // The 1e6 bound also rejects huge finite heights, not only NaN and infinity.
                    ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
                    ASSERT_LE(std::fabs(e.y), 1e6);
                }
        }
    }
    // The y helpers themselves give NaN for a response of 0 or below at height 233.
    EXPECT_TRUE(std::isnan(BiquadShelfY(0.0, 233)));
    EXPECT_TRUE(std::isnan(BiquadPassY(-1.0, 233)));
    EXPECT_EQ(Biquad_OnDraw(nullptr), 0);
}

// The canvas over partial 1 of a voice whose curve is the default identity.
class WaveShapeCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two end points fixed in x at (-1, -1) and (1, 1), with the current-edit globals pointing
        // at this voice's partial 0 before create binds the canvas to them.
        voice.m_partialParam[0].m_waveShaping.m_controlPoints.AddPoint(-1.0, -1.0, true, false);
        voice.m_partialParam[0].m_waveShaping.m_controlPoints.AddPoint(1.0, 1.0, true, false);
        gpCurEditVoice = &voice;
        gCurEditPartialId = 0;
        create(&p, Rect{0, 0, 265, 265});
    }
    void TearDown() override
    {
        // create writes the canvas size globals, so they are put back to 265 for the next test.
        gpCurEditVoice = nullptr;
        gWaveShapingWidth = 265;
        gWaveShapingHeight = 265;
    }

    ControlPointList& list() { return voice.m_partialParam[0].m_waveShaping.m_controlPoints; }
    // A press, optional moves, then a release at the press point.
    void click(short x, short y, std::initializer_list<std::pair<short, short>> drags = {})
    {
        waveShapingDraw_OnLButtonDown(&p, x, y);
        for (auto [dx, dy] : drags)
            waveShapingDraw_OnMouseMove(&p, dx, dy);
        waveShapingDraw_OnLButtonUp(&p, x, y);
    }
    std::vector<DrawOp> drawn()
    {
        DrawRecorder rec;
        {
            ContextScope scope(rec);
            WaveShaping_OnDraw(&p, Rect{0, 0, 265, 265});
        }
        return rec.ops();
    }
    std::vector<DrawOp> curves()
    {
        // The curve is the red stroke; the frame and the markers are drawn in other colours.
        std::vector<DrawOp> out;
        for (const auto& op : only(drawn(), DrawOp::Kind::StrokePath))
            if (op.colour == palette::redColor)
                out.push_back(op);
        return out;
    }

    VoiceParam voice;
    TESSELWAVESHAPING p;
};

TEST_F(WaveShapeCanvasTest, BindingPlacesTheIdentityCurveAndAClickAddsAFreePoint)
{
    ASSERT_EQ(list().Count(), 2);
    // Values map to pixels as (v + 1) / 2 · 265, with y flipped: (-1, -1) is pixel (0, 265) and
    // (1, 1) is (265, 0).
    EXPECT_EQ(list().list[0]->pointX(), 0);
    EXPECT_EQ(list().list[0]->pointY(), 265);
    EXPECT_EQ(list().list[1]->pointX(), 265);
    EXPECT_EQ(list().list[1]->pointY(), 0);

    const std::size_t undo = list().m_undoStack.size();
    // A press on an empty spot adds a free point whose values come from the pixel: 132 / 265 · 2 -
    // 1 = -0.0037736 in x and its negative in y. The point is inserted between the ends at index 1
    // and selected, with one undo snapshot, and drag and capture begin.
    EXPECT_EQ(waveShapingDraw_OnLButtonDown(&p, 132, 132), 1);
    ASSERT_EQ(list().Count(), 3);
    const auto& added = list().list[1];
    EXPECT_EQ(added, p.curBP);
    EXPECT_EQ(p.indexBP, 1);
    EXPECT_FALSE(added->IsFixed());
    EXPECT_NEAR(added->valueXWS(), -0.0037736, 1e-7);
    EXPECT_NEAR(added->valueY(), 0.0037736, 1e-7);
    EXPECT_EQ(list().m_undoStack.size(), undo + 1);
    EXPECT_EQ(p.bDrag, 1);
    EXPECT_EQ(p.bCapture, 1);
    // The release ends drag and capture but leaves the point selected.
    waveShapingDraw_OnLButtonUp(&p, 132, 132);
    EXPECT_EQ(p.bDrag, 0);
    EXPECT_EQ(p.bCapture, 0);
    EXPECT_EQ(p.curBP, added);

    // A press on the point picks it; nothing is added.
    waveShapingDraw_OnLButtonDown(&p, 133, 131);
    // (133, 131) is one pixel off in each direction and still counts as a hit.
    EXPECT_EQ(list().Count(), 3);
    EXPECT_EQ(p.curBP, added);
}

TEST_F(WaveShapeCanvasTest, DragsStayBetweenTheNeighbours)
{
    struct Pt
    {
        double x, y;
        bool fixX;
    };
    const std::vector<Pt> three{{-1, -1, true}, {0, 0, false}, {1, 1, true}};
    const std::vector<Pt> four{{-1, -1, true}, {-0.5, 0, false}, {0.5, 0, false}, {1, 1, true}};
    const std::vector<Pt> two{{-0.5, 0, false}, {0.5, 0, false}};
    struct Case
    {
        const char* name;
        const std::vector<Pt>& points;
        // x is the expected pixel; an xValue of NaN means the value follows that pixel.
        int dragged; // list index
        short toX;
        int x;         // screen x after the drag
        double xValue; // NaN: from the drag position
    };
    // A point that reaches or passes a neighbour takes that neighbour's pixel and x value: -0.5
    // sits at int(0.25 · 265) = 66 and 0.5 at 198. Past the right end the pixel stops at 264 while
    // the value is the end's 1.0.
    const Case cases[] = {
        {"inside", three, 1, 100, 100, kNaN},
        {"past the left neighbour", three, 1, -20, 0, -1.0},
        {"onto the left neighbour", four, 2, 66, 66, -0.5},
        {"past the right neighbour", three, 1, 300, 264, 1.0},
        {"last past its neighbour", two, 1, 10, 66, -0.5},
        {"first past its neighbour", two, 0, 250, 198, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list().RemoveAll();
        for (const Pt& pt : c.points)
            list().AddPoint(pt.x, pt.y, pt.fixX, false);
        // Init places pixels from the values of the freshly added points.
        Init(&p);
        auto cp = list().list[std::size_t(c.dragged)];
        // No press precedes the move: setting curBP alone is enough for the move to drag that
        // point.
        p.curBP = cp;
        waveShapingDraw_OnMouseMove(&p, c.toX, 50);
        EXPECT_EQ(cp->pointX(), c.x);
        EXPECT_EQ(cp->pointY(), 50);
        // y is 50 in every case, so its value is 1 - 50 / 265 · 2 = 0.6226.
        EXPECT_DOUBLE_EQ(cp->valueXWS(), std::isnan(c.xValue) ? c.toX / 265.0 * 2 - 1 : c.xValue);
        EXPECT_DOUBLE_EQ(cp->valueY(), 1 - 50 / 265.0 * 2);
        // Not re-sorted during a drag.
        EXPECT_EQ(list().list[std::size_t(c.dragged)], cp);
    }
    list().RemoveAll();
    for (const Pt& pt : three)
        list().AddPoint(pt.x, pt.y, pt.fixX, false);
    Init(&p);
    // The guard reports whether it moved the point.
    list().list[1]->pointX(10);
    // At pixel 10 the point lies between its neighbours at 0 and 265, so nothing changes. At 300
    // it is pulled back, and MoveBP reports true.
    EXPECT_FALSE(MoveBP(&p, list().list[1]));
    list().list[1]->pointX(300);
    EXPECT_TRUE(MoveBP(&p, list().list[1]));
    Init(&p);
    // A point not in the list, or null, is never reported as moved.
    EXPECT_FALSE(MoveBP(&p, std::make_shared<ControlPoint>()));
    EXPECT_FALSE(MoveBP(&p, nullptr));
    // A point fixed in x keeps its x; its y follows.
    auto end = list().list.back();
    p.curBP = end;
    waveShapingDraw_OnMouseMove(&p, 100, 132);
    EXPECT_EQ(end->pointX(), 265);
    EXPECT_DOUBLE_EQ(end->valueXWS(), 1.0);
    EXPECT_EQ(end->pointY(), 132);
}

TEST_F(WaveShapeCanvasTest, RightPresses)
{
    // Adds a free point at (100, 60) and releases it.
    click(100, 60);
    ASSERT_EQ(list().Count(), 3);
    const std::size_t undo = list().m_undoStack.size();
    // During a drag: refused, nothing removed.
    waveShapingDraw_OnLButtonDown(&p, 100, 60);
    EXPECT_EQ(waveShapingDraw_OnRButtonDown(&p, 100, 60), 0);
    EXPECT_EQ(list().Count(), 3);
    waveShapingDraw_OnLButtonUp(&p, 100, 60);
    // Empty canvas: no hit.
    EXPECT_EQ(waveShapingDraw_OnRButtonDown(&p, 200, 200), 0);
    // A fixed point is hit but stays.
    EXPECT_EQ(waveShapingDraw_OnRButtonDown(&p, 1, 264), 1);
    EXPECT_EQ(list().Count(), 3);
    // A free point goes, with an undo snapshot.
    EXPECT_EQ(waveShapingDraw_OnRButtonDown(&p, 101, 59), 1);
    EXPECT_EQ(list().Count(), 2);
    EXPECT_EQ(list().m_undoStack.size(), undo + 1);
    EXPECT_EQ(waveShapingDraw_OnRButtonDown(nullptr, 1, 1), 0);
    EXPECT_EQ(waveShapingDraw_OnLButtonDown(nullptr, 1, 1), 0);
}

TEST_F(WaveShapeCanvasTest, TheCurveIsDrawnThroughThePointsTheEngineFits)
{
    // The identity: 99 red segments from (0, 264) to (264, 0), markers green at the ends.
    const auto ops = drawn();
    const auto rects = only(ops, DrawOp::Kind::StrokeRect);
    ASSERT_FALSE(rects.empty());
    // The first stroked rectangle is the frame.
    EXPECT_EQ(rects[0].colour, palette::secondaryLabelColor);
    auto red = curves();
    ASSERT_EQ(red.size(), 1u);
    const auto& e = red[0].path.elements();
    // 198 elements are 99 segments, each a move and a line. Every vertex lies within 2 of the
    // anti-diagonal x + y = 264, with the end at 265 drawn at 264.
    ASSERT_EQ(e.size(), 198u);
    EXPECT_EQ(e.front().x, 0);
    EXPECT_EQ(e.front().y, 264);
    EXPECT_EQ(e.back().x, 264);
    EXPECT_EQ(e.back().y, 0);
    for (const auto& v : e)
        EXPECT_NEAR(v.x + v.y, 264, 2);

    // Under two points, or two on one pixel: markers only.
    list().list.pop_back();
    EXPECT_TRUE(curves().empty());
    // -0.999 maps to pixel int(0.001 / 2 · 265) = 0, the first point's pixel.
    list().AddPoint(-0.999, -1.0, false, false);
    Init(&p);
    EXPECT_EQ(list().list[1]->pointX(), 0);
    EXPECT_TRUE(curves().empty());

    // A point dragged onto its neighbour's pixel is left out as the engine leaves it out.
    list().AddPoint(1.0, 1.0, true, false);
    Init(&p);
    red = curves();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].path.elements().size(), 198u);
    for (const auto& v : red[0].path.elements())
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(WaveShapeCanvasTest, HugeAndNonFiniteValuesPlaceSaturatedAndDrawOnlyFiniteSamples)
{
    // As a file holds them: the x value itself, not a time.
    list().AddPoint(0.0, kNaN, false, false)->valueXWS(1e300);
    list().AddPoint(0.0, 1e300, false, false)->valueXWS(-kInf);
    Init(&p);
    // An x of 1e300 saturates to INT_MAX and a NaN y goes to pixel 0. An x of -inf gives INT_MIN,
    // and a y of 1e300, far above the top, gives INT_MIN too.
    EXPECT_EQ(list().list[2]->pointX(), INT_MAX);
    EXPECT_EQ(list().list[2]->pointY(), 0);
    EXPECT_EQ(list().list[3]->pointX(), INT_MIN);
    EXPECT_EQ(list().list[3]->pointY(), INT_MIN);
    // Even with saturated points, every curve vertex stays on the 0..264 canvas.
    for (const auto& s : curves())
        for (const auto& v : s.path.elements()) {
            ASSERT_GE(v.x, 0);
            ASSERT_LE(v.x, 264);
            ASSERT_GE(v.y, 0);
            ASSERT_LE(v.y, 264);
        }
}

TEST_F(WaveShapeCanvasTest, SplineLimitClampsToTheCanvas)
{
    // Finite coordinates out of range clamp into 0..264, 264.5 included, while NaN and infinities
    // come out as NaN. The entries after the sixth are zeros, already in range.
    float xs[100] = {-5.0f, 300.0f, 264.5f, float(kNaN), float(kInf), 10.0f};
    float ys[100] = {270.0f, -1.0f, 3.0f, 1.0f, 2.0f, float(-kInf)};
    p.xs = xs;
    p.ys = ys;
    SplineLimit(&p);
    EXPECT_EQ(xs[0], 0.0f);
    EXPECT_EQ(ys[0], 264.0f);
    EXPECT_EQ(xs[1], 264.0f);
    EXPECT_EQ(ys[1], 0.0f);
    EXPECT_EQ(xs[2], 264.0f);
    EXPECT_TRUE(std::isnan(xs[3]));
    EXPECT_TRUE(std::isnan(xs[4]));
    EXPECT_TRUE(std::isnan(ys[5]));
}

TEST_F(WaveShapeCanvasTest, BindingWritesTheCanvasSizeTheEnginePlaysOn)
{
    // A fractional rect truncates: 300.7 x 200.2 gives globals of 300 and 200, and the end points
    // move to the new bottom and right edges.
    create(&p, Rect{0, 0, 300.7, 200.2});
    EXPECT_EQ(gWaveShapingWidth, 300);
    EXPECT_EQ(gWaveShapingHeight, 200);
    EXPECT_EQ(list().list[0]->pointY(), 200);
    EXPECT_EQ(list().list[1]->pointX(), 300);
    EXPECT_EQ(p.m_cpList, &list());
    EXPECT_EQ(p.m_param, &voice.m_partialParam[0].m_waveShaping);
    // Another partial binds its own curve.
    gCurEditPartialId = 3;
    // Partial 3's curve is bound; the id goes back to 0 afterwards, the partial SetUp bound.
    create(&p, Rect{0, 0, 265, 265});
    EXPECT_EQ(p.m_cpList, &voice.m_partialParam[3].m_waveShaping.m_controlPoints);
    gCurEditPartialId = 0;
}

} // namespace
