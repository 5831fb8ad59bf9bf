// The sequencer's dialog views, fetched by class name, and their modal presentation.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class SequencerView;

class SeqPanel
{
public:
    // A fresh view of the dialog of that name, or nothing for a name without a dialog.
    static std::unique_ptr<juce::Component> getObjectWithName(const std::string& name);
    // Shows a fetched view as a modal dialog over the sequencer window, working on
    // `sequencerView`'s song, and returns when it closes.
    static void present(std::unique_ptr<juce::Component> dialogView, SequencerView& sequencerView);
};
