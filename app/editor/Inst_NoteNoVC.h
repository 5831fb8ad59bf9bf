// The note-number dialog: the MIDI note of each of the 16 slots, stored on each entry.
#pragma once

#include "app/controls/CommitTextField.h"
#include "app/editor/EditorViewController.h"

#include <array>
#include <memory>

class Inst_NoteNoVC : public EditorViewController
{
public:
    Inst_NoteNoVC();
    ~Inst_NoteNoVC() override;

    juce::Component& view() override { return *m_view; }
    // Every field from gNoteNo.
    void viewDidAppear() override;
    // Stores the field's note when it is 1..127, otherwise shows the stored one again;
    // "PrmUpdate" either way.
    void onNoteNo(CommitTextField* field);

    // mInst1 .. mInst16: slot 0..15.
    CommitTextField* mInst(int slot) const
    {
        return m_fields[static_cast<std::size_t>(slot)].get();
    }

private:
    std::unique_ptr<juce::Component> m_view;
    std::array<std::unique_ptr<CommitTextField>, 16> m_fields;
    std::array<std::unique_ptr<juce::Label>, 16> m_labels;
};
