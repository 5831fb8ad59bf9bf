// The partial page's looks (knob geometry, value arc only when enabled, solo/mute and title
// boxes) and the texts of its waveform, pan and cutoff knobs with the values typed back.
#include "plugin/editor/partial/PartialLookAndFeel.h"
#include "plugin/editor/partial/PartialTexts.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <limits>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

TEST(PartialLook, KnobGeometryFollowsTheArea)
{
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

TEST_F(EditorTest, KnobShowsItsValueArcOnlyWhenEnabled)
{
    const juce::Colour outline{0xff102030}, fill{0xffe01010}, thumb{0xff10e010};
    partial::CustomLookAndFeel1 look;
    juce::Component parent;
    juce::Slider knob(juce::Slider::Rotary, juce::Slider::NoTextBox);
    parent.setBounds(0, 0, 120, 120);
    parent.addAndMakeVisible(knob);
    knob.setBounds(0, 0, 120, 120);
    knob.setLookAndFeel(&look);
    knob.setColour(juce::Slider::rotarySliderOutlineColourId, outline);
    knob.setColour(juce::Slider::rotarySliderFillColourId, fill);
    knob.setColour(juce::Slider::thumbColourId, thumb);
    knob.setRange(0, 1);

    const auto count = [&](juce::Colour c) {
        return countPixels(snapshot(knob), knob.getLocalBounds(), c);
    };
    knob.setValue(1.0);
    EXPECT_GT(count(fill), 200); // the value arc covers the background arc
    EXPECT_GT(count(thumb), 50);
    knob.setValue(0.0);
    EXPECT_EQ(count(fill), 0); // zero length at the minimum
    EXPECT_GT(count(outline), 200);

    knob.setValue(1.0);
    parent.setEnabled(false); // a disabled parent disables the knob
    EXPECT_EQ(count(fill), 0);
    EXPECT_GT(count(outline), 50);
    EXPECT_GT(count(thumb), 50);
    knob.setLookAndFeel(nullptr);
}

// Equal but for the rounding of antialiased edges.
bool close(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
           std::abs(a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
}

// Draws a button's background alone, with the given colour and flags.
juce::Image background(juce::LookAndFeel& look, juce::Button& b, juce::Colour c, bool over,
                       bool down)
{
    juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g(image);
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
    const juce::Image plain = background(solo, button, on, false, false);
    EXPECT_EQ(plain.getPixelAt(9, 8).getARGB(), on.getARGB());
    for (const auto& p : {juce::Point<int>(0, 0), juce::Point<int>(1, 8), juce::Point<int>(17, 15)})
        EXPECT_TRUE(close(plain.getPixelAt(p.x, p.y), frame)) << p.toString();
    EXPECT_FALSE(close(plain.getPixelAt(2, 8), frame)); // 2 pixels of frame inside
    EXPECT_EQ(korvo::test::maxPixelDifference(plain, background(solo, button, on, true, true)), 0);

    partial::OtherLookAndFeel2 title;
    const juce::Image box = background(title, button, juce::Colours::red, false, false);
    EXPECT_EQ(korvo::test::maxPixelDifference(
                  box, background(title, button, juce::Colours::yellow, true, true)),
              0);
    EXPECT_EQ(box.getPixelAt(9, 8).getAlpha(), 0x60);
    EXPECT_GT(box.getPixelAt(0, 0).getAlpha(), 0x60); // frame over fill
}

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

    const double inf = std::numeric_limits<double>::infinity();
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
    EXPECT_NEAR(partial::cutoffValue("1987"), 157.0, 0.01);
}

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
        cutoff.setValue(100);
        cutoff.setValue(cutoff.getValueFromText(c.typed));
        EXPECT_EQ(cutoff.getTextFromValue(cutoff.getValue()), c.shown) << c.typed;
    }
}

} // namespace
