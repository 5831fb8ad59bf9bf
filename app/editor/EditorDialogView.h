// The plain content of the editor's small dialogs: the window colour behind labelled fields.
#pragma once

#include "app/editor/EditorLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EditorDialogView : public juce::Component
{
public:
    EditorDialogView(int width, int height);
    ~EditorDialogView() override;
    void paint(juce::Graphics& g) override;

    // A label left of a field, both placed and shown.
    std::unique_ptr<juce::Label> addLabel(const juce::String& text, juce::Rectangle<int> frame);

private:
    EditorLookAndFeel m_lookAndFeel;
};
