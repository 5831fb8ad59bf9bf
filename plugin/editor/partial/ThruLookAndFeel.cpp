/*
 * Draws the THRU switch in three steps: a rounded tick box 13 pixels square, 2 pixels from the
 * left and centred vertically, with a tick inside when the button is on; then the caption in the
 * width left after the box and a 3-pixel gap; then the caption font is chosen by shrinking. The
 * caption dims to half opacity on a disabled button, but the box and tick do not, because the
 * opacity is set only after they are drawn.
 */
#include "plugin/editor/partial/ThruLookAndFeel.h"

#include <algorithm>

namespace korvo::plg::partial {

namespace {

constexpr float kTickBox = 13.0f;
constexpr float kTickX = 2.0f;
constexpr float kGap = 3.0f;
// Below this the caption would be hard to read; a longer caption is cut short instead.
constexpr float kSmallestFont = 10.0f;

} // namespace

void ThruLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto box =
        juce::Rectangle<float>(kTickX, (button.getHeight() - kTickBox) * 0.5f, kTickBox, kTickBox);
    g.setColour(button.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle(box, 3.0f, 1.0f);
    if (button.getToggleState()) {
        g.setColour(button.findColour(juce::ToggleButton::tickColourId));
        const auto tick = getTickShape(0.75f);
        g.fillPath(tick, tick.getTransformToScaleToFit(box.reduced(3.0f), false));
    }

    const auto area = button.getLocalBounds()
                          .withTrimmedLeft(juce::roundToInt(kTickX + kTickBox + kGap))
                          .withTrimmedRight(1);
    const juce::String text = button.getButtonText();
    // The font starts at 15 or three quarters of the button height, whichever is smaller: a
    // 16-pixel button gives 12.
    juce::Font font(std::min(15.0f, button.getHeight() * 0.75f));
    // The font drops half a point at a time until the caption fits or the font reaches 10. For
    // example, a 12-point caption that needs 40 pixels in a 35-pixel area steps to 11.5, 11 and so
    // on until it fits. At 10 the loop stops, and drawFittedText may then squash or cut the
    // caption.
    while (font.getHeight() > kSmallestFont && font.getStringWidthFloat(text) > area.getWidth())
        font.setHeight(std::max(kSmallestFont, font.getHeight() - 0.5f));
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(font);
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(text, area, juce::Justification::centredLeft, 1, 1.0f);
}

} // namespace korvo::plg::partial
