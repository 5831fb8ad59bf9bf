// A one-line text field that commits its text: on Return always, and on losing the keyboard
// focus only when the text differs from what was last set or committed.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CommitTextField : public juce::TextEditor
{
public:
    explicit CommitTextField(const juce::String& componentName = {});

    // Runs on each commit, with the field's text as it stands.
    std::function<void()> onCommit;

    // Shows text without committing it; a later focus loss commits only a change from it.
    void setCommittedText(const juce::String& text);

protected:
    void returnPressed() override;
    void focusLost(FocusChangeType cause) override;

private:
    void commit();

    juce::String m_committed;
};
