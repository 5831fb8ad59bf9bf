/*
 * A one-line editor that remembers its last committed text. It commits on every Return and on
 * focus loss only after an edit, and it stores the new text before calling onCommit.
 */
#include "app/controls/CommitTextField.h"

CommitTextField::CommitTextField(const juce::String& componentName)
    : juce::TextEditor(componentName)
{
    setMultiLine(false);
    setReturnKeyStartsNewLine(false);
}

void CommitTextField::setCommittedText(const juce::String& text)
{
    m_committed = text;
    setText(text, juce::dontSendNotification);
}

void CommitTextField::returnPressed()
{
    juce::TextEditor::returnPressed();
    commit();
}

void CommitTextField::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    if (getText() != m_committed)
        commit();
}

void CommitTextField::commit()
{
    m_committed = getText();
    if (onCommit)
        onCommit();
}
