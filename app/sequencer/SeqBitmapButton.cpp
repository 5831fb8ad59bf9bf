/*
 * Draws whichever of its two named images matches the value, centred and only ever scaled down. A
 * left press on an off button sets it to 1 before the delegate is told, so the delegate already
 * reads the new value.
 */
#include "app/sequencer/SeqBitmapButton.h"

#include "app/controls/ControlImages.h"

void SeqBitmapButton::setImageON(const std::string& on, const std::string& off)
{
    m_onImage = korvo::controls::imageNamed(on);
    m_offImage = korvo::controls::imageNamed(off);
    repaint();
}

void SeqBitmapButton::setValue(int v)
{
    mValue = v != 0 ? 1 : 0;
    repaint();
}

void SeqBitmapButton::paint(juce::Graphics& g)
{
    const juce::Image& image = shownImage();
    if (image.isValid())
        g.drawImageWithin(image, 0, 0, getWidth(), getHeight(),
                          juce::RectanglePlacement::centred |
                              juce::RectanglePlacement::onlyReduceInSize);
}

void SeqBitmapButton::mouseDown(const juce::MouseEvent& e)
{
    if (mValue == 1 || !e.mods.isLeftButtonDown())
        return;
    setValue(1);
    if (m_delegate != nullptr)
        m_delegate->changeValue(this);
}
