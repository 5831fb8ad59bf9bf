// The drawing seam over juce::Graphics, drawn offscreen: solid and dashed strokes land on
// the pixels AppKit would cover, a close retraces only the last piece, the clip narrows and
// text is drawn from the top of its box.
#include "app/graph/DrawPrimitives.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"

#include <gtest/gtest.h>

using namespace korvo::graph;

namespace {

class Adaptor : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Image image{juce::Image::ARGB, 40, 20, true};
};

} // namespace

TEST_F(Adaptor, DashedPieceCoversOneOfEveryThreePixelsAndClipNarrows)
{
    {
        juce::Graphics g(image);
        JuceGraphicsContext context(g);
        ContextScope scope(context);
        Path dashed;
        dashed.setLineDash({1, 2}, 0);
        DrawLine(dashed, palette::blackColor, 0, 5.5, 30, 5.5);
        dashed.stroke();
        Path solid;
        DrawLine(solid, palette::redColor, 0, 10.5, 40, 10.5);
        clipRect({0, 0, 20, 20});
        solid.stroke();
    }
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.getPixelAt(x, 5).getAlpha(), x % 3 == 0 ? 255 : 0) << x;
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(25, 10).getAlpha(), 0);
}

TEST_F(Adaptor, TextIsDrawnFromTheTopOfItsBox)
{
    {
        juce::Graphics g(image);
        JuceGraphicsContext context(g);
        ContextScope scope(context);
        const Size s = context.measureText("Level", 12.0);
        EXPECT_GT(s.width, 20.0);
        EXPECT_GT(s.height, 12.0);
        DrawText("Level", palette::blackColor, 2, 2, 2);
    }
    int top = -1;
    for (int y = 0; y < 20 && top < 0; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 100) {
                top = y;
                break;
            }
    EXPECT_GE(top, 2);
    EXPECT_LE(top, 5);
}
