/*
 * Defines the two tagged strip parts. The note field is a borderless editable label whose text is
 * parsed by kitNoteValue. The play pad is a focusable button that draws nothing, so the pad
 * painted behind it shows through.
 */
#include "app/mixer/StripParts.h"

#include "engine/file/KitList.h"

NoteNumField::NoteNumField(int tag) : m_tag(tag)
{
    // Editing starts on a single click, and losing focus commits the text instead of discarding
    // it.
    setEditable(true, false, false);
    setBorderSize(juce::BorderSize<int>(0));
    setFont(juce::Font(8.0f));
    setJustificationType(juce::Justification::centredLeft);
    setColour(juce::Label::textColourId, juce::Colours::white);
    setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
    setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0xff303030));
    setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
}

std::optional<int> NoteNumField::noteNumber() const
{
    return korvo::file::kitNoteValue(getText().toStdString());
}

PlayPad::PlayPad(int tag) : juce::Button({}), m_tag(tag)
{
    // Takes the keyboard focus after a note entry, so the field lets go of it.
    setWantsKeyboardFocus(true);
}

// Drawing nothing leaves the scene's pad visible through the button.
void PlayPad::paintButton(juce::Graphics&, bool, bool) {}
