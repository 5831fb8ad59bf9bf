/*
 * Paints a value box from its ParamTextBoxModel, which holds the range, value, text and bar
 * geometry in y-up coordinates; the box flips them for JUCE. setMin must run after the box has its
 * size, because the text label is placed from that size and does not exist before. Drags and wheel
 * turns go to the model, the label is refreshed when needed, and the delegate hears of every
 * event. The stepper variant adds a child that sends +1 or -1 to the model.
 */
#include "app/controls/CParamTextBox1.h"

#include "app/controls/WheelScale.h"

using korvo::controls::BoxRect;
using korvo::controls::ParamTextBoxKind;

namespace {

// The box draws in y-up coordinates; JUCE's grow downwards.
juce::Rectangle<float> toTopLeft(const BoxRect& r, float boxHeight)
{
    // Flips a y-up rectangle: its top edge is boxHeight minus its upper y. For a box 20 high with
    // r.y 2 and r.h 5, the top is 13.
    return {static_cast<float>(r.x), boxHeight - static_cast<float>(r.y + r.h),
            static_cast<float>(r.w), static_cast<float>(r.h)};
}

// The secondary label colour of the desktop's light appearance.
const juce::Colour kOutline = juce::Colour::fromFloatRGBA(0.0f, 0.0f, 0.0f, 0.5f);

} // namespace

CParamTextBox1::CParamTextBox1() : CParamTextBox1(ParamTextBoxKind::Base) {}

CParamTextBox1::CParamTextBox1(ParamTextBoxKind kind) : m_model(kind) {}

CParamTextBox1::~CParamTextBox1() = default;

void CParamTextBox1::setMin(int min, int max, float coef, const std::string& format)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    m_model.setRange(min, max, coef, format, w, h);

    // The field's frame (0, 9 - H/2, W, H) in the box's y-up coordinates.
    auto field = std::make_unique<juce::Label>();
    field->setInterceptsMouseClicks(false, false);
    field->setEditable(false);
    field->setBorderSize(juce::BorderSize<int>(0, 2, 0, 2));
    field->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    field->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    field->setJustificationType(juce::Justification::centredRight);
    // The y-up frame flipped: top = H - (y + H). With H 18, y is 0 and the field fills the box;
    // with H 24, y is -3 and the field starts 3 points down.
    juce::Rectangle<float> frame(0.0f, h - ((9.0f - h / 2.0f) + h), w, h);
    switch (m_model.kind()) {
    case ParamTextBoxKind::Bipolar:
    case ParamTextBoxKind::Pan:
        field->setJustificationType(juce::Justification::centred);
        break;
    case ParamTextBoxKind::Small:
        field->setFont(field->getFont().withHeight(9.0f));
        // In JUCE coordinates this moves the field 2 left and 4 up.
        frame.translate(-2.0f, -4.0f);
        break;
    case ParamTextBoxKind::Cutoff:
        // y = -(field height) / 3 in the box's coordinates.
        frame.setY(h - (-frame.getHeight() / 3.0f + frame.getHeight()));
        break;
    default:
        break;
    }
    field->setBounds(frame.toNearestInt());
    // The old label is detached before the move below deletes it.
    if (mText)
        removeChildComponent(mText.get());
    // Each set-up makes a new field; the box keeps only the newest.
    mText = std::move(field);
    addAndMakeVisible(mText.get());
    refreshText(m_model.getStringValue());
}

void CParamTextBox1::setMin(int min, int max, float coef, const std::string& format, int textOffset)
{
    setMin(min, max, coef, format);
    if (mText) {
        auto b = mText->getBounds();
        // An offset of 4 on a field at (0, 0, 40, 18) gives (4, 0, 36, 18).
        mText->setBounds(b.getX() + textOffset, b.getY(), b.getWidth() - textOffset, b.getHeight());
    }
}

void CParamTextBox1::setValue(float value)
{
    // The text is reset only when the model reports a change; the bar is repainted anyway.
    if (m_model.setValue(value))
        refreshText(m_model.getStringValue());
    repaint();
}

void CParamTextBox1::refreshText(const std::string& text)
{
    if (!mText)
        return;
    mText->setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    if (m_model.kind() == ParamTextBoxKind::Small) {
        const auto font = mText->getFont();
        const int width = juce::roundToInt(font.getStringWidthFloat(mText->getText())) + 6;
        // The field keeps its top-left corner and hugs the text: string width plus 6, font height
        // plus 2.
        mText->setSize(width, juce::roundToInt(font.getHeight()) + 2);
    }
}

void CParamTextBox1::report()
{
    if (m_delegate != nullptr)
        m_delegate->changeTextBox(this);
}

void CParamTextBox1::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(kOutline);
    g.drawRect(bounds, 1.0f);
    if (m_model.kind() == ParamTextBoxKind::Stepper)
        return; // the stepper box only outlines; its text is set with its value

    // The text is set while drawing (the pan box shows its side and amount here).
    if (mText && mText->getText().toStdString() != m_model.drawnText())
        refreshText(m_model.drawnText());
    // The model gives the bar in y-up coordinates for this box's size; toTopLeft flips it for
    // JUCE.
    const BoxRect bar = m_model.bar(bounds.getWidth(), bounds.getHeight());
    g.setColour(juce::Colour::fromFloatRGBA(0.0f, 1.0f, 0.0f, 0.5f));
    g.fillRect(toTopLeft(bar, bounds.getHeight()));
    // Bipolar boxes mark the zero line with 4-point red ticks at both edges, half the box's height
    // up.
    if (m_model.kind() == ParamTextBoxKind::Bipolar) {
        const float mid = bounds.getHeight() / 2.0f;
        g.setColour(juce::Colour::fromFloatRGBA(1.0f, 0.0f, 0.0f, 0.5f));
        g.drawLine(0.0f, mid, 4.0f, mid);
        g.drawLine(bounds.getWidth() - 4.0f, mid, bounds.getWidth(), mid);
    }
}

void CParamTextBox1::mouseDown(const juce::MouseEvent& e)
{
    // Only the anchor is kept; each drag step is measured from the previous event, not from this
    // press.
    m_lastDrag = e.position;
}

void CParamTextBox1::mouseDrag(const juce::MouseEvent& e)
{
    const auto delta = e.position - m_lastDrag;
    m_lastDrag = e.position;
    const bool cutoff = m_model.kind() == ParamTextBoxKind::Cutoff;
    const float before = m_model.raw();
    m_model.drag(delta.x, delta.y);
    // The cutoff box rewrites its text after every drag step; the others only when the raw value
    // moved.
    if (cutoff || m_model.raw() != before)
        refreshText(m_model.getStringValue());
    repaint();
    // Reported after every step, whether or not the value moved.
    report();
}

void CParamTextBox1::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float before = m_model.raw();
    m_model.wheel(korvo::controls::scrollingDeltaFromJuce(wheel.deltaY));
    if (m_model.raw() != before)
        refreshText(m_model.getStringValue());
    repaint();
    report();
}

// A small up/down stepper: the upper half counts up, the lower half down.
class CParamTextBoxWithStepper::Stepper : public juce::Component
{
public:
    explicit Stepper(CParamTextBoxWithStepper& owner) : m_owner(owner) {}

    void paint(juce::Graphics& g) override
    {
        auto r = getLocalBounds().toFloat().reduced(2.0f, 1.0f);
        g.setColour(juce::Colour(0xfff2f2f2));
        g.fillRoundedRectangle(r, 4.0f);
        g.setColour(juce::Colour(0xff8a8a8a));
        g.drawRoundedRectangle(r, 4.0f, 1.0f);
        g.drawLine(r.getX(), r.getCentreY(), r.getRight(), r.getCentreY(), 0.5f);
        g.setColour(juce::Colour(0xff303030));
        const float cx = r.getCentreX();
        juce::Path up, down;
        const float q = r.getHeight() / 4.0f;
        // Each arrow is a 6-point-wide triangle centred a quarter of the face's height from its
        // top or bottom edge.
        up.addTriangle(cx - 3.0f, r.getY() + q + 2.0f, cx + 3.0f, r.getY() + q + 2.0f, cx,
                       r.getY() + q - 2.0f);
        down.addTriangle(cx - 3.0f, r.getBottom() - q - 2.0f, cx + 3.0f, r.getBottom() - q - 2.0f,
                         cx, r.getBottom() - q + 2.0f);
        g.fillPath(up);
        g.fillPath(down);
    }

    void mouseDown(const juce::MouseEvent& e) override
    {
        // Clicks above the middle count up, the rest count down.
        m_owner.onStepper(e.position.y < getHeight() / 2.0f ? 1 : -1);
    }

private:
    CParamTextBoxWithStepper& m_owner;
};

CParamTextBoxWithStepper::CParamTextBoxWithStepper() : CParamTextBox1(ParamTextBoxKind::Stepper) {}

CParamTextBoxWithStepper::~CParamTextBoxWithStepper() = default;

void CParamTextBoxWithStepper::setMin(int min, int max, float coef, const std::string& format)
{
    CParamTextBox1::setMin(min, max, coef, format);
    const int w = getWidth();
    const int h = getHeight();
    // Each call makes a new stepper; this assignment releases the old one.
    mStepper = std::make_unique<Stepper>(*this);
    // At (W - 6, 2), 19 x 27, in the box's y-up coordinates.
    mStepper->setBounds(w - 6, h - (2 + 27), 19, 27);
    addAndMakeVisible(mStepper.get());
    if (mText)
        mText->setJustificationType(juce::Justification::centred);
    // The box widens by 12 points for the stepper; the base set-up above placed the field from the
    // old width.
    setSize(w + 12, h);
}

void CParamTextBoxWithStepper::onStepper(int direction)
{
    // The text, the repaint and the report happen only when the model says the click changed
    // something.
    if (m_model.stepperClick(direction)) {
        refreshText(m_model.getStringValue());
        repaint();
        report();
    }
}

juce::Component* CParamTextBoxWithStepper::stepper() const
{
    return mStepper.get();
}
