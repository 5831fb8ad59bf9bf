/*
 * Draws a two-state switch from what its SwitchModel says to show: a bezel for state 0, the ON
 * image for state 1. A click flips the model, repaints and then notifies the delegate, so the
 * delegate reads the new value.
 */
#include "app/controls/CBgButton1.h"

#include "app/controls/ControlImages.h"

void CBgButton1::setImageON(const std::string& on, const std::string&)
{
    m_onImage = korvo::controls::imageNamed(on);
    // The OFF image stays null, so state 0 draws only the border and the OFF name is ignored.
    m_offImage = {};
    repaint();
}

void CBgButton1::setValue(int v)
{
    m_model.setValue(v);
    repaint();
}

void CBgButton1::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (showsBorder()) {
        // The bezel of a push button: light face, grey edge.
        g.setColour(juce::Colour(0xfffafafa));
        g.fillRoundedRectangle(bounds.reduced(1.0f), 3.0f);
        g.setColour(juce::Colour(0xff9a9a9a));
        g.drawRoundedRectangle(bounds.reduced(1.0f), 3.0f, 1.0f);
    }
    const juce::Image& image = shownImage();
    if (image.isValid())
        g.drawImageWithin(image, 0, 0, getWidth(), getHeight(),
                          juce::RectanglePlacement::centred |
                              juce::RectanglePlacement::onlyReduceInSize);
}

void CBgButton1::mouseDown(const juce::MouseEvent&)
{
    m_model.toggle();
    repaint();
    if (m_delegate != nullptr)
        m_delegate->changeValue(this);
}
