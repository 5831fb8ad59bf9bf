/*
 * Keeps one integer in step between a commit-on-enter text field and a slider that moves in whole
 * steps over a range. The constructor routes each control's callback to textEntered or otherMoved.
 * Each of these brings the entry into the range, shows it in both controls through show, and only
 * then calls the owner's onText or onStepper hook. show sets the slider without notification, so
 * writing a value back never re-enters otherMoved.
 */
#include "app/seqdialogs/SeqTwinField.h"

#include <cmath>

SeqTwinField::SeqTwinField(juce::Component& owner, const juce::String& textId,
                           const juce::String& otherId, korvo::seq::SeqRange range, Kind kind)
    : m_range(range)
{
    m_text.setComponentID(textId);
    m_other.setComponentID(otherId);
    m_text.setInputRestrictions(12, "-0123456789");
    m_other.setSliderStyle(kind == Kind::stepper ? juce::Slider::IncDecButtons
                                                 : juce::Slider::LinearHorizontal);
    m_other.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    m_other.setIncDecButtonsMode(juce::Slider::incDecButtonsNotDraggable);
    m_other.setRange(static_cast<double>(range.lo), static_cast<double>(range.hi), 1.0);
    m_text.onCommit = [this] { textEntered(); };
    m_other.onValueChange = [this] { otherMoved(); };
    owner.addAndMakeVisible(m_text);
    owner.addAndMakeVisible(m_other);
}

void SeqTwinField::show(std::int64_t value)
{
    m_value = value;
    m_text.setCommittedText(juce::String(value));
    m_other.setValue(static_cast<double>(value), juce::dontSendNotification);
}

void SeqTwinField::textEntered()
{
    const juce::String entry = m_text.getText().trim();
    // A number is one digit or leading minus followed only by digits. So "-17" passes, while "",
    // "-", "--3" and "1-2" fail and put the last value back.
    const bool number = entry.isNotEmpty() && entry.substring(1).containsOnly("0123456789") &&
                        entry.substring(0, 1).containsOnly("-0123456789") && entry != "-";
    if (!number) {
        show(m_value);
        return;
    }
    // Twelve characters at most: the value fits 64 bits before it is brought into range.
    show(m_range.limit(entry.getLargeIntValue()));
    if (onText)
        onText();
}

void SeqTwinField::otherMoved()
{
    // llround takes the slider's double to the nearest whole value before the range limit, e.g.
    // 63.6 becomes 64.
    show(m_range.limit(static_cast<std::int64_t>(std::llround(m_other.getValue()))));
    if (onStepper)
        onStepper();
}

void SeqTwinField::setEnabled(bool enabled)
{
    m_text.setEnabled(enabled);
    m_other.setEnabled(enabled);
}

void SeqTwinField::setVisible(bool visible)
{
    m_text.setVisible(visible);
    m_other.setVisible(visible);
}

void SeqTwinField::place(juce::Rectangle<int> row, int textWidth)
{
    m_text.setBounds(row.removeFromLeft(textWidth));
    row.removeFromLeft(4);
    m_other.setBounds(row);
}
