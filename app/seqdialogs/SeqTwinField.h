// A number shown twice in a sequencer dialog: a text field and a stepper (or a slider).
// An entry in either reports the integer, which the other then shows.
#pragma once

#include "app/controls/CommitTextField.h"
#include "app/sequencer/SeqDialogRanges.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class SeqTwinField
{
public:
    enum class Kind
    {
        stepper,
        slider
    };

    // The controls get the outlet names as component IDs and are added to `owner`.
    SeqTwinField(juce::Component& owner, const juce::String& textId, const juce::String& otherId,
                 korvo::seq::SeqRange range, Kind kind = Kind::stepper);

    // Shows a value in both controls without reporting it; the stepper keeps to its range.
    void show(std::int64_t value);

    // The entry of each control, reported after both show it (brought into the range).
    // Text that is no integer shows the last value again and reports nothing.
    std::function<void()> onText, onStepper;
    // The value last shown or entered.
    std::int64_t value() const { return m_value; }

    CommitTextField& text() { return m_text; }
    juce::Slider& other() { return m_other; }
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    // Places the field and then the stepper or slider in `row`, from its left.
    void place(juce::Rectangle<int> row, int textWidth);

private:
    void textEntered();
    void otherMoved();

    korvo::seq::SeqRange m_range;
    std::int64_t m_value = 0;
    CommitTextField m_text;
    juce::Slider m_other;
};
