/*
 * Shows a knob by copying one frame of a named film strip. The model takes the strip's width and
 * height and maps the value to a vertical offset; drawKnob then draws the strip at that offset
 * into a square as wide as the strip. Drags and wheel turns report only when the model says the
 * value moved.
 */
#include "app/controls/CustomKnobViewV.h"

#include "app/controls/ControlImages.h"
#include "app/controls/WheelScale.h"

CustomKnobViewV::CustomKnobViewV(juce::Rectangle<int> frame, const std::string& imageName)
    : mImage(korvo::controls::imageNamed(imageName))
{
    setBounds(frame);
    m_model.setStrip(mImage.isValid() ? mImage.getWidth() : 0.0,
                     mImage.isValid() ? mImage.getHeight() : 0.0);
    drawKnob();
}

void CustomKnobViewV::drawKnob()
{
    const int size = static_cast<int>(m_model.mWidth);
    if (size <= 0) {
        m_face = {}; // no strip: the knob shows nothing
        repaint();
        return;
    }
    juce::Image face(juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g(face);
        // Only the part of the strip landing inside the square is kept; the rest falls outside the
        // image's bounds.
        g.drawImageAt(mImage, 0, static_cast<int>(m_model.stripOffsetY()));
    }
    m_face = face;
    repaint();
}

void CustomKnobViewV::setCurVal(int v)
{
    m_model.setCurVal(v);
    drawKnob();
}

void CustomKnobViewV::paint(juce::Graphics& g)
{
    if (!m_face.isValid())
        return;
    // The face is centred, so a frame bigger than the view overhangs equally on each side.
    g.drawImageAt(m_face, (getWidth() - m_face.getWidth()) / 2,
                  (getHeight() - m_face.getHeight()) / 2);
}

void CustomKnobViewV::mouseDown(const juce::MouseEvent& e)
{
    m_lastDrag = e.position;
}

void CustomKnobViewV::mouseDrag(const juce::MouseEvent& e)
{
    // Only vertical movement since the previous event counts.
    const float dy = e.position.y - m_lastDrag.y;
    m_lastDrag = e.position;
    if (m_model.drag(dy))
        knobMoved();
}

void CustomKnobViewV::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (m_model.wheel(korvo::controls::scrollingDeltaFromJuce(wheel.deltaY)))
        knobMoved();
}

void CustomKnobViewV::knobMoved()
{
    drawKnob();
    if (m_delegate != nullptr)
        m_delegate->changeValue(this);
}
