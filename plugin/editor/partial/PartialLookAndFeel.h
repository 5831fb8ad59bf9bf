// The partial page's own looks: thin-arc knobs with a small thumb, flat solo and mute boxes,
// and the faint boxes of the title buttons that open the graph editors.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg::partial {

// The geometry of a knob drawn in the area (x, y, width, height).
struct KnobGeometry
{
    float cx, cy, radius, lineWidth, arcRadius, thumbDiameter;
};
KnobGeometry knobGeometry(int x, int y, int width, int height);

// Rotary knobs: the V4 knob with a thumb of 1.75 line widths.
class CustomLookAndFeel1 : public juce::LookAndFeel_V4
{
public:
    ~CustomLookAndFeel1() override = default;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider& slider) override;
};

// Solo and mute buttons: the state's colour in a dark frame; hover and press change nothing.
class OtherLookAndFeel : public juce::LookAndFeel_V1
{
public:
    ~OtherLookAndFeel() override = default;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isMouseOverButton,
                              bool isButtonDown) override;
};

// Title buttons: always the same faint box.
class OtherLookAndFeel2 : public juce::LookAndFeel_V1
{
public:
    ~OtherLookAndFeel2() override = default;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isMouseOverButton,
                              bool isButtonDown) override;
};

} // namespace korvo::plg::partial
