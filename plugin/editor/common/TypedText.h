// Refreshes that leave alone what the user is typing. The editors copy the model into their
// controls on every change message, and a host automating a level or pan sends one every
// 30 ms; JUCE's Label::setText closes an open editor and drops its text, and a slider's
// value box is such a label. A control being edited keeps its editor until the user ends the
// edit; the first refresh after that shows the stored value.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg::editor {

// True while the label, or a slider's value box, has its text editor open.
bool isBeingEdited(const juce::Component& c);

// Label::setText without notification, unless the label is being edited.
void refreshText(juce::Label& label, const juce::String& text);

// Slider::setValue without notification, unless the slider's value box is being edited. A
// refresh only shows the model: a slider that cannot show the value exactly stands at its
// nearest position, and the model keeps the value until the user moves the slider.
void refreshValue(juce::Slider& slider, double value);

// Slider::updateText, unless the slider's value box is being edited.
void refreshText(juce::Slider& slider);

} // namespace korvo::plg::editor
