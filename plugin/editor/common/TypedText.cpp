/*
 * Wraps JUCE's label and slider refreshes so that none runs while the control's text editor is
 * open; the check looks at a label itself or at a slider's label children.
 */
#include "plugin/editor/common/TypedText.h"

namespace korvo::plg::editor {

bool isBeingEdited(const juce::Component& c)
{
    if (auto* label = dynamic_cast<const juce::Label*>(&c))
        return label->isBeingEdited();
    // A slider's value box is its one label child.
    for (auto* child : c.getChildren())
        if (auto* label = dynamic_cast<const juce::Label*>(child))
            if (label->isBeingEdited())
                return true;
    return false;
}

void refreshText(juce::Label& label, const juce::String& text)
{
    // Text given during an edit is dropped, not queued.
    if (!label.isBeingEdited())
        label.setText(text, juce::dontSendNotification);
}

void refreshValue(juce::Slider& slider, double value)
{
    if (!isBeingEdited(slider))
        slider.setValue(value, juce::dontSendNotification);
}

void refreshText(juce::Slider& slider)
{
    if (!isBeingEdited(slider))
        slider.updateText();
}

} // namespace korvo::plg::editor
