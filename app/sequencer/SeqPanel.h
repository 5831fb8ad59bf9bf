// The sequencer's dialog views, fetched by class name, and their modal presentation.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

class SequencerView;
class SeqPanelVC;

class SeqPanel
{
public:
    // A fresh view of the dialog of that name ("SeqTrackInfoView", "SeqNoteInfoView",
    // "SeqCopyMeasView", "SeqMetronomeSettingView"), or nothing for any other name.
    static std::unique_ptr<juce::Component> getObjectWithName(const std::string& name);
    // Shows a fetched view as a modal dialog with its top-left corner at the pointer, working
    // on `sequencerView`'s song, and returns when it closes. Nothing for no view.
    static void present(std::unique_ptr<juce::Component> dialogView, SequencerView& sequencerView);

    // Replaces the modal run of `present` (tests); an empty function restores it.
    using ModalRun = std::function<void(SeqPanelVC&)>;
    static void setModalRun(ModalRun run);
};
