// The partial page's looks (knob geometry, value arc only when enabled, solo/mute and title
// boxes, whole THRU captions) and the texts of its waveform, pan and cutoff knobs with the values
// typed back.
#include "plugin/editor/partial/PartialLookAndFeel.h"
#include "plugin/editor/partial/PartialTexts.h"
#include "plugin/editor/partial/PeriodicPartialComponent.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/support/Legibility.h"

#include <limits>
#include <vector>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// The expected rows fit arc radius = radius − half the line width and thumb diameter = 1.75 × line
// width, for example 14 − 7/2 = 10.5 and 7 × 1.75 = 12.25. The radius is half the smaller side
// less 10: 48 gives 14 and 120 gives 50. In the 20 × 20 and 12 × 30 areas that radius is zero or
// below, and every size is expected to come out as 0.
TEST(PartialLook, KnobGeometryFollowsTheArea)
{
    // Each row holds an area (w, h) and the centre, radius, line width, arc radius and thumb
    // diameter expected for it.
    const struct
    {
        int w, h;
        float cx, cy, r, line, arc, thumb;
    } cases[] = {
        {48, 48, 24, 24, 14, 7, 10.5f, 12.25f}, {120, 120, 60, 60, 50, 8, 46, 14},
        {48, 80, 24, 40, 14, 7, 10.5f, 12.25f}, // the smaller side rules
        {20, 20, 10, 10, 0, 0, 0, 0},           // nothing left to draw
        {12, 30, 10, 15, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Labels any failure with the area's size, since all cases share one loop.
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const auto k = partial::knobGeometry(0, 0, c.w, c.h);
        EXPECT_FLOAT_EQ(k.cx, c.cx);
        EXPECT_FLOAT_EQ(k.cy, c.cy);
        EXPECT_FLOAT_EQ(k.radius, c.r);
        EXPECT_FLOAT_EQ(k.lineWidth, c.line);
        EXPECT_FLOAT_EQ(k.arcRadius, c.arc);
        EXPECT_FLOAT_EQ(k.thumbDiameter, c.thumb);
    }
}

// Outline, fill and thumb get distinct colours, so counting pixels of one colour measures one part
// of the knob.
TEST_F(EditorTest, KnobShowsItsValueArcOnlyWhenEnabled)
{
    const juce::Colour outline{0xff102030}, fill{0xffe01010}, thumb{0xff10e010};
    partial::CustomLookAndFeel1 look;
    // A parent is needed so that disabling it at the end disables the knob without touching the
    // knob's own flag.
    juce::Component parent;
    juce::Slider knob(juce::Slider::Rotary, juce::Slider::NoTextBox);
    parent.setBounds(0, 0, 120, 120);
    parent.addAndMakeVisible(knob);
    knob.setBounds(0, 0, 120, 120);
    knob.setLookAndFeel(&look);
    knob.setColour(juce::Slider::rotarySliderOutlineColourId, outline);
    knob.setColour(juce::Slider::rotarySliderFillColourId, fill);
    knob.setColour(juce::Slider::thumbColourId, thumb);
    // With a range of 0 to 1, the values 1.0 and 0.0 below are the maximum and minimum.
    knob.setRange(0, 1);

    // Takes a fresh snapshot on every call, so each count reflects the knob's current value and
    // state.
    const auto count = [&](juce::Colour c) {
        return countPixels(snapshot(knob), knob.getLocalBounds(), c);
    };
    knob.setValue(1.0);
    EXPECT_GT(count(fill), 200); // the value arc covers the background arc
    EXPECT_GT(count(thumb), 50);
    knob.setValue(0.0);
    EXPECT_EQ(count(fill), 0); // zero length at the minimum
    EXPECT_GT(count(outline), 200);

    // Back at the maximum, where the fill arc was drawn, so a missing arc below can only come from
    // the disabled state.
    knob.setValue(1.0);
    parent.setEnabled(false); // a disabled parent disables the knob
    EXPECT_EQ(count(fill), 0);
    EXPECT_GT(count(outline), 50);
    EXPECT_GT(count(thumb), 50);
    // Detaches the look so the knob keeps no pointer to the local look-and-feel object.
    knob.setLookAndFeel(nullptr);
}

// Equal but for the rounding of antialiased edges.
bool close(juce::Colour a, juce::Colour b)
{
    // Allows up to 2 per colour channel but requires an exact alpha match.
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
           std::abs(a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
}

// Draws a button's background alone, with the given colour and flags.
juce::Image background(juce::LookAndFeel& look, juce::Button& b, juce::Colour c, bool over,
                       bool down)
{
    // Starts from a fully transparent image of the button's size (18 × 16 in the test), so every
    // non-clear pixel comes from the background drawing.
    juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g(image);
    // Draws only the background, so the caption's glyphs do not affect the compared pixels.
    look.drawButtonBackground(g, b, c, over, down);
    return image;
}

TEST_F(EditorTest, SoloMuteAndTitleBoxesIgnoreHoverAndPress)
{
    juce::TextButton button("S");
    button.setBounds(0, 0, 18, 16);
    const juce::Colour on{0xffc17979};
    const juce::Colour frame{0xff4a5f6a};

    partial::OtherLookAndFeel solo;
    // Neither hovered nor pressed: this is the reference image for the comparison below.
    const juce::Image plain = background(solo, button, on, false, false);
    // The centre pixel (9, 8) must be exactly the given colour, with no blending.
    EXPECT_EQ(plain.getPixelAt(9, 8).getARGB(), on.getARGB());
    for (const auto& p : {juce::Point<int>(0, 0), juce::Point<int>(1, 8), juce::Point<int>(17, 15)})
        EXPECT_TRUE(close(plain.getPixelAt(p.x, p.y), frame)) << p.toString();
    EXPECT_FALSE(close(plain.getPixelAt(2, 8), frame)); // 2 pixels of frame inside
    // Hovered and pressed together must give a pixel-identical image.
    EXPECT_EQ(korvo::test::maxPixelDifference(plain, background(solo, button, on, true, true)), 0);

    partial::OtherLookAndFeel2 title;
    // A red fill and a yellow hovered, pressed fill giving the same image shows that the title box
    // ignores both the colour passed in and the flags.
    const juce::Image box = background(title, button, juce::Colours::red, false, false);
    EXPECT_EQ(korvo::test::maxPixelDifference(
                  box, background(title, button, juce::Colours::yellow, true, true)),
              0);
    // The centre pixel is expected at alpha 0x60, a translucent fill.
    EXPECT_EQ(box.getPixelAt(9, 8).getAlpha(), 0x60);
    EXPECT_GT(box.getPixelAt(0, 0).getAlpha(), 0x60); // frame over fill
}

// Draws into an image and notes each glyph drawn, with its font and place.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    // One recorded glyph: its number, the font in effect and the pen position, taken from the
    // transform's translation.
    struct Glyph
    {
        int number;
        juce::Font font;
        juce::Point<float> at;
    };
    explicit GlyphRecorder(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image)
    {
    }
    // Records the glyph and then still draws it, so the image is painted as usual.
    void drawGlyph(int number, const juce::AffineTransform& t) override
    {
        glyphs.push_back({number, getFont(), {t.getTranslationX(), t.getTranslationY()}});
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(number, t);
    }
    // Filled in drawing order, so index i matches the i-th glyph of the caption.
    std::vector<Glyph> glyphs;
};

// Paints the component and its children through the recorder and returns every glyph they drew.
std::vector<GlyphRecorder::Glyph> glyphsDrawnBy(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    GlyphRecorder recorder(image);
    juce::Graphics g(recorder);
    c.paintEntireComponent(g, false);
    return recorder.glyphs;
}

// The rightmost column a button draws in without its caption.
int rightmostInkWithoutCaption(juce::Button& b)
{
    // Keeps the caption so it can be restored right after the snapshot; the button ends up as it
    // started.
    const juce::String caption = b.getButtonText();
    b.setButtonText({});
    const juce::Image image = snapshot(b);
    b.setButtonText(caption);
    // Stays −1 if the button draws nothing without its caption.
    int right = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                right = std::max(right, x);
    return right;
}

TEST_F(EditorTest, ThruSwitchesShowTheirWholeCaption)
{
    // Builds a real page so the THRU switches have the bounds and colours the page gives them.
    PeriodicPartialComponent page(0, 0, model.get(), nullptr);
    for (juce::ToggleButton* b : {page.waveShapeThruButton.get(), page.biquad1ThruButton.get(),
                                  page.biquad2ThruButton.get(), page.vcfThruButton.get()})
        for (bool on : {false, true}) {
            SCOPED_TRACE(b->getBounds().toString() + (on ? " on" : " off"));
            b->setToggleState(on, juce::dontSendNotification);
            const auto drawn = glyphsDrawnBy(*b);
            // ASSERT rather than EXPECT, because front() below needs at least one glyph.
            ASSERT_FALSE(drawn.empty());
            // The caption's own glyphs at its font's width: nothing cut short or squeezed.
            const juce::Font font = drawn.front().font;
            EXPECT_EQ(font.getHorizontalScale(), 1.0f);
            EXPECT_GE(font.getHeight(), 12.0f);
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            // Lays out "THRU" in the font that was actually drawn. The offsets hold one more entry
            // than the glyphs, and the last entry is the full width used below.
            font.getGlyphPositions("THRU", glyphs, offsets);
            // The same glyph count rules out an ellipsis or a shortened caption.
            ASSERT_EQ(drawn.size(), size_t(glyphs.size()));
            const juce::Point<float> start = drawn.front().at;
            for (int i = 0; i < glyphs.size(); ++i) {
                EXPECT_EQ(drawn[size_t(i)].number, glyphs[i]);
                // Each glyph must sit at its laid-out offset from the first, within 0.01, so the
                // caption was not spaced or squeezed.
                EXPECT_NEAR(drawn[size_t(i)].at.x, start.x + offsets[i], 0.01f);
            }
            // Inside the switch's box and clear of its tick box.
            const juce::Rectangle<float> text(start.x, start.y - font.getAscent(),
                                              offsets.getLast(), font.getHeight());
            EXPECT_TRUE(b->getLocalBounds().toFloat().contains(text)) << text.toString();
            // The caption must start right of every pixel the switch draws without it, which
            // includes the tick box.
            EXPECT_GT(text.getX(), float(rightmostInkWithoutCaption(*b))) << text.toString();
            // The smaller tick and its box still read on the page (the caption keeps the grey
            // of every caption on the page).
            for (const auto& ink : korvo::test::inksOnPaper(page))
                if (ink.component == b && ink.what != "text") {
                    // Only the non-text inks of this switch are checked against their contrast
                    // minimum.
                    EXPECT_GE(ink.ratio, ink.minimum) << ink.describe();
                }
        }
}

// Waveform: integers name a shape, and 7.5 or −1 give "NONE". Pan: 0 to 127 shows as L/R relative
// to 64 (0 → L64, 127 → R63), and out-of-range values show two spaces. Cutoff: 0 to 200 maps to 20
// to 7000, with 157 → 1987.
TEST(PartialTexts, KnobTextsAndTypedValues)
{
    const struct
    {
        juce::String (*text)(double);
        double v;
        const char* expected;
    } texts[] = {
        {partial::waveformText, 0, "-----"}, {partial::waveformText, 2, "SAW"},
        {partial::waveformText, 7, "WIN2"},  {partial::waveformText, 7.5, "NONE"},
        {partial::waveformText, -1, "NONE"}, {partial::panText, 0, "L64"},
        {partial::panText, 64, "Center"},    {partial::panText, 127, "R63"},
        {partial::panText, 128, "  "},       {partial::panText, -0.5, "  "},
        {partial::cutoffText, 0, "20"},      {partial::cutoffText, 157, "1987"},
        {partial::cutoffText, 200, "7000"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(c.text(c.v), c.expected) << c.v;

    // Used below: a typed "inf" passes through cutoffValue as infinity; the slider test further
    // down checks that the slider clamps it.
    const double inf = std::numeric_limits<double>::infinity();
    // Reading is case-insensitive ("saw", "Win1"). Unknown words give 0, "l 9" gives 64 − 9 = 55,
    // and a side with no number ("left") gives the centre, 64. A cutoff at or below 20, "nan" and
    // non-numbers all give 0.
    const struct
    {
        double (*value)(const juce::String&);
        const char* typed;
        double expected;
    } values[] = {
        {partial::waveformValue, "saw", 2}, {partial::waveformValue, "Win1", 6},
        {partial::waveformValue, "xyz", 0}, {partial::panValue, "center", 64},
        {partial::panValue, "r63", 127},    {partial::panValue, "l 9", 55},
        {partial::panValue, "left", 64},    {partial::cutoffValue, "20", 0},
        {partial::cutoffValue, "0", 0},     {partial::cutoffValue, "-300", 0},
        {partial::cutoffValue, "nan", 0},   {partial::cutoffValue, "abc", 0},
        {partial::cutoffValue, "inf", inf},
    };
    for (const auto& c : values)
        EXPECT_DOUBLE_EQ(c.value(c.typed), c.expected) << c.typed;
    // Checked apart with a tolerance because the text-to-value mapping does not land exactly on
    // 157.
    EXPECT_NEAR(partial::cutoffValue("1987"), 157.0, 0.01);
}

// The slider clamps to 0..200 in steps of 1: "inf" → 200 → "7000", "-2" and "nan" → 0 → "20", and
// "2000" → about 157 → "1987".
TEST_F(EditorTest, CutoffBoxLimitsTypedValuesToItsRange)
{
    juce::Slider cutoff(juce::Slider::Rotary, juce::Slider::TextBoxBelow);
    cutoff.setRange(0, 200, 1);
    cutoff.textFromValueFunction = partial::cutoffText;
    cutoff.valueFromTextFunction = partial::cutoffValue;
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"inf", "7000"}, {"-2", "20"}, {"nan", "20"}, {"2000", "1987"}};
    for (const auto& c : cases) {
        // Starts every case from 100, a value none of the cases produces, so the text read back
        // always comes from the typed value.
        cutoff.setValue(100);
        cutoff.setValue(cutoff.getValueFromText(c.typed));
        EXPECT_EQ(cutoff.getTextFromValue(cutoff.getValue()), c.shown) << c.typed;
    }
}

} // namespace
