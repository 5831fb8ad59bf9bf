/*
 * Paints the push button itself: a grey gradient that turns blue while held down, and a border
 * that darkens under the mouse. The title is drawn on one line in the set font height, squeezed to
 * as little as 80% width before it is cut.
 */
#include "app/controls/CustomButton1.h"

void CustomButton1::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = getLocalBounds().toFloat().reduced(1.0f);
    const juce::Colour top = down ? juce::Colour(0xffc8d8f0) : juce::Colour(0xfff8f8f8);
    const juce::Colour bottom = down ? juce::Colour(0xffa8c0e8) : juce::Colour(0xffdcdcdc);
    g.setGradientFill(juce::ColourGradient(top, 0, r.getY(), bottom, 0, r.getBottom(), false));
    g.fillRoundedRectangle(r, 4.0f);
    g.setColour(highlighted ? juce::Colour(0xff707070) : juce::Colour(0xff9a9a9a));
    g.drawRoundedRectangle(r, 4.0f, 1.0f);
    g.setColour(juce::Colour(0xff1a1a1a));
    g.setFont(juce::Font(m_fontHeight));
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(2, 0), juce::Justification::centred,
                     1, 0.8f);
}
