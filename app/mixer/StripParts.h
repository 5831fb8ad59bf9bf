// The plain parts of a mixer strip that carry a tag (the slot): the note field and the play
// pad. The knobs and the name button are custom controls.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Editable note number, 8-point white text without border or background.
class NoteNumField : public juce::Label
{
public:
    explicit NoteNumField(int tag);
    int tag() const { return m_tag; }
    // The note number the field holds (1..127), read as a text field's integer value:
    // leading spaces, a sign and the leading digits; nothing for any other text.
    std::optional<int> noteNumber() const;

private:
    int m_tag;
};

// The play pad: an untitled transparent button; the strip's pad is drawn behind it.
class PlayPad : public juce::Button
{
public:
    explicit PlayPad(int tag);
    int tag() const { return m_tag; }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    int m_tag;
};
