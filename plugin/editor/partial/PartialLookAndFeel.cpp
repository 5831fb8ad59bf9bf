/*
 * Drawing for the partial page's controls. knobGeometry derives a knob's centre, radii, stroke
 * width and thumb size from its area. CustomLookAndFeel1 uses that geometry to draw a track arc, a
 * value arc while the slider is enabled, and a round thumb. The two button looks paint a filled
 * box and a square frame from the file's colour constants and ignore hover and press.
 */
#include "plugin/editor/partial/PartialLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace korvo::plg::partial {

namespace {

const juce::Colour kFrame{0xff4a5f6a};
const juce::Colour kTitleBox{0x604a5f6a};

// Fills the button's whole local bounds with one colour.
void drawBox(juce::Graphics& g, const juce::Button& button, juce::Colour fill)
{
    const auto area = button.getLocalBounds().toFloat();
    g.setColour(fill);
    g.fillRect(area);
}

// Corner size 0 gives square corners; the stroke is 4 pixels wide.
void drawFrame(juce::Graphics& g, const juce::Button& button, juce::Colour colour)
{
    g.setColour(colour);
    g.drawRoundedRectangle(button.getLocalBounds().toFloat(), 0.0f, 4.0f);
}

} // namespace

// For a 48 x 64 area, the 10-pixel inset leaves 28 x 44. That gives radius 14, line width min(8,
// 7) = 7, arc radius 10.5 and thumb diameter 12.25.
KnobGeometry knobGeometry(int x, int y, int width, int height)
{
    const auto bounds = juce::Rectangle<int>(x, y, width, height).toFloat().reduced(10.0f);
    const float radius = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const float lineWidth = std::min(8.0f, radius * 0.5f);
    const float arcRadius = radius - lineWidth * 0.5f;
    return {bounds.getCentreX(), bounds.getCentreY(), radius,
            lineWidth,           arcRadius,           lineWidth * 1.75f};
}

void CustomLookAndFeel1::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float rotaryStartAngle,
                                          float rotaryEndAngle, juce::Slider& slider)
{
    const auto outline = slider.findColour(juce::Slider::rotarySliderOutlineColourId);
    const auto fill = slider.findColour(juce::Slider::rotarySliderFillColourId);
    const auto thumb = slider.findColour(juce::Slider::thumbColourId);
    const KnobGeometry k = knobGeometry(x, y, width, height);
    // sliderPos 0..1 is interpolated between the start and end angles, so 0.5 lands halfway round
    // the track.
    const float toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType stroke(k.lineWidth, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);

    juce::Path background;
    background.addCentredArc(k.cx, k.cy, k.arcRadius, k.arcRadius, 0.0f, rotaryStartAngle,
                             rotaryEndAngle, true);
    g.setColour(outline);
    g.strokePath(background, stroke);

    if (slider.isEnabled()) {
        juce::Path value;
        value.addCentredArc(k.cx, k.cy, k.arcRadius, k.arcRadius, 0.0f, rotaryStartAngle, toAngle,
                            true);
        g.setColour(fill);
        g.strokePath(value, stroke);
    }

    // Arc angles run clockwise from twelve o'clock, so halfPi is subtracted before cos and sin.
    // Angle 0 then puts the thumb straight above the centre, at (cx, cy - arcRadius).
    const juce::Point<float> at(
        k.cx + k.arcRadius * std::cos(toAngle - juce::MathConstants<float>::halfPi),
        k.cy + k.arcRadius * std::sin(toAngle - juce::MathConstants<float>::halfPi));
    g.setColour(thumb);
    g.fillEllipse(juce::Rectangle<float>(k.thumbDiameter, k.thumbDiameter).withCentre(at));
}

// The state's background colour fills the box and the fixed frame colour outlines it, whatever the
// mouse is doing.
void OtherLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool, bool)
{
    drawBox(g, button, backgroundColour);
    drawFrame(g, button, kFrame);
}

// The background colour passed in is ignored; the fill and the frame use the same faint colour.
void OtherLookAndFeel2::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour&, bool, bool)
{
    drawBox(g, button, kTitleBox);
    drawFrame(g, button, kTitleBox);
}

} // namespace korvo::plg::partial
