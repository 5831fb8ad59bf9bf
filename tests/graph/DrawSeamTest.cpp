// The drawing seam: path pieces and closes, the current-context scope, the recorder's view
// of colour and clip state, the text boxes of DrawText, and the saturating conversion.
#include "app/graph/DrawPrimitives.h"
#include "app/graph/DrawRecorder.h"
#include "app/graph/Palette.h"
#include "app/graph/Saturate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace korvo::graph;
using Kind = PathElement::Kind;

// Close carries the coordinates of the most recent MoveTo. After two pieces it therefore records
// (0, 5), not the path's first vertex (0, 0).
TEST(DrawSeam, CloseReturnsToTheLastMoveToAndNonFiniteVerticesBreakThePiece)
{
    Path p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.moveTo(0, 5);
    p.lineTo(10, 5);
    p.closePath();
    const std::vector<PathElement> closed{{Kind::MoveTo, 0, 0},
                                          {Kind::LineTo, 10, 0},
                                          {Kind::MoveTo, 0, 5},
                                          {Kind::LineTo, 10, 5},
                                          {Kind::Close, 0, 5}};
    EXPECT_EQ(p.elements(), closed);

    // A vertex with a NaN or infinite coordinate is dropped, and the next finite LineTo becomes a
    // MoveTo. So (0,0)-(1,1) and (4,4)-(5,5) stay separate pieces and are never joined across the
    // gap.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Path q;
    q.moveTo(0, 0);
    q.lineTo(1, 1);
    q.lineTo(2, nan);
    q.lineTo(3, INFINITY);
    q.lineTo(4, 4);
    q.lineTo(5, 5);
    const std::vector<PathElement> broken{
        {Kind::MoveTo, 0, 0}, {Kind::LineTo, 1, 1}, {Kind::MoveTo, 4, 4}, {Kind::LineTo, 5, 5}};
    EXPECT_EQ(q.elements(), broken);
    // Closing a path that has no MoveTo records nothing, so the path stays empty.
    Path empty;
    empty.closePath();
    EXPECT_TRUE(empty.isEmpty());
}

// With no scope open, DrawText is recorded nowhere. An inner scope takes over from the outer one,
// and leaving it hands drawing back, so "outer again" lands in the outer recorder.
TEST(DrawSeam, ScopesNestAndWithoutOneNothingIsRecorded)
{
    DrawRecorder outer;
    DrawRecorder inner;
    DrawText("none", 0, 0, 2);
    {
        ContextScope a(outer);
        DrawText("outer", 0, 0, 2);
        {
            ContextScope b(inner);
            DrawText("inner", 0, 0, 2);
        }
        DrawText("outer again", 0, 0, 2);
    }
    DrawText("none again", 0, 0, 2);
    EXPECT_EQ(outer.texts(), (std::vector<std::string>{"outer", "outer again"}));
    EXPECT_EQ(inner.texts(), (std::vector<std::string>{"inner"}));
}

TEST(DrawSeam, LinesAndColouredTextSetTheColourOfLaterStrokesAndTheClipNarrows)
{
    DrawRecorder rec;
    ContextScope scope(rec);
    // A Path reads the default width when it is made, so p, created after this call, strokes at
    // 2.0.
    setDefaultLineWidth(2.0);
    Path p; // takes the default width
    // DrawLine only appends the piece to p and makes green the current colour. The single recorded
    // stroke comes from p.stroke() below.
    DrawLine(p, palette::greenColor, tagPOINT{1, 2}, tagPOINT{3, 4});
    DrawText("plain", 0, 0, 0); // the plain form leaves the current colour alone
    // Stroked before any clip is set, so it is recorded unclipped and in green.
    p.stroke();
    // The coloured form makes blue current, and the later strokeRect takes that colour.
    DrawText("blue", palette::blueColor, 0, 0, 0);
    clipRect({0, 0, 100, 100});
    // Clips intersect. x 0..100 with 50..150 gives 50..100, and y 0..100 with -10..20 gives 0..20,
    // hence {50, 0, 50, 20}.
    clipRect({50, -10, 100, 30});
    strokeRect({1, 1, 5, 5});

    const auto strokes = rec.ops(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].colour, palette::greenColor);
    EXPECT_EQ(strokes[0].lineWidth, 2.0);
    EXPECT_EQ(strokes[0].path.elements(),
              (std::vector<PathElement>{{Kind::MoveTo, 1, 2}, {Kind::LineTo, 3, 4}}));
    EXPECT_FALSE(strokes[0].clipped);
    EXPECT_EQ(rec.findText("plain")->colour, palette::textColor);

    const auto rects = rec.ops(DrawOp::Kind::StrokeRect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].colour, palette::blueColor);
    EXPECT_EQ(rects[0].lineWidth, 2.0);
    EXPECT_TRUE(rects[0].clipped);
    EXPECT_EQ(rects[0].clip, (Rect{50, 0, 50, 20}));
}

TEST(DrawSeam, TextBoxesFollowTheAlignment)
{
    // A stub measure: 5 points per character, 12 high, at any size.
    DrawRecorder rec([](const std::string& s, double) { return Size{5.0 * s.size(), 12.0}; });
    ContextScope scope(rec);
    DrawText("abc", 100, 20, 0);                        // centred: int(100 - 7.5)
    DrawText("abcd", 100, 20, 1);                       // right: ends at x
    DrawText("abcd", 100, 20, 2);                       // left from x
    DrawText("ab", palette::cyanColor, 14, 100, 20, 0); // a given size for every alignment
    const auto t = rec.ops(DrawOp::Kind::DrawText);
    ASSERT_EQ(t.size(), 4u);
    struct Want
    {
        Rect box;
        TextAlign align;
        double size;
    };
    // Codes 0, 1 and 2 are centre, right and left. The plain form uses size 9 for centre and right
    // and 11 for left. Example: "abcd" is 20 wide, so right-aligned at 100 it starts at 80.
    const Want want[] = {{{92, 20, 15, 12}, TextAlign::Centre, 9},
                         {{80, 20, 20, 12}, TextAlign::Right, 9},
                         {{100, 20, 20, 12}, TextAlign::Left, 11},
                         {{95, 20, 10, 12}, TextAlign::Centre, 14}};
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].rect, want[i].box) << i;
        EXPECT_EQ(t[i].align, want[i].align) << i;
        EXPECT_EQ(t[i].fontSize, want[i].size) << i;
    }
    EXPECT_EQ(t[3].colour, palette::cyanColor);
}

TEST(DrawSeam, SaturatingConversionTruncatesAndClampsAndTakesNanAsZero)
{
    const struct
    {
        double in;
        int out;
    } cases[] = {
        {1.9, 1},         {-1.9, -1},          {0.0, 0},          {2147483646.7, 2147483646},
        {1e300, INT_MAX}, {INFINITY, INT_MAX}, {-1e300, INT_MIN}, {-INFINITY, INT_MIN},
        {std::nan(""), 0}};
    // Conversion truncates toward zero, so 1.9 and -1.9 give 1 and -1. Values beyond the int
    // range, infinities included, stick at INT_MAX or INT_MIN.
    for (const auto& c : cases)
        EXPECT_EQ(toIntSaturated(c.in), c.out) << c.in;
    // toViewShort truncates too, but 65536 + 12 comes back as 12 rather than being clamped.
    EXPECT_EQ(toViewShort(300.7), 300);
    EXPECT_EQ(toViewShort(65536.0 + 12.0), 12);
}

TEST(DrawSeam, ListColoursAreStoredWithRedInTheLowByte)
{
    // The low byte 0x00 is red, 0x80 green and 0xFF blue, giving red 0, green 128/255 and blue 1,
    // with alpha passed through.
    const Colour c = colourFromBGR(0x00FF8000, 0.25);
    EXPECT_EQ(c, (Colour{0.0, 128 / 255.0, 1.0, 0.25}));
}
