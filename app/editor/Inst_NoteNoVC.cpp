/*
 * Lays out sixteen note-number fields in two columns and fills them from gNoteNo each time the
 * dialog appears. On commit, each field's text goes to noteNumberEntry for the slot kept in its
 * "tag" property. A rejected entry restores the stored note, and "PrmUpdate" is posted after every
 * commit that has a valid tag.
 */
#include "app/editor/Inst_NoteNoVC.h"

#include "app/editor/EditorDialogView.h"
#include "app/editor/model/DialogEntries.h"
#include "engine/model/KitGlobals.h"
#include "platform/api/NotificationCenter.h"

Inst_NoteNoVC::Inst_NoteNoVC()
{
    // Two columns of eight: slots 1..8 and 9..16.
    auto view = std::make_unique<EditorDialogView>(260, 290);
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? 12 : 136;
        // Row i % 8 sets the height, so i = 8 (slot 9) lands at x 136, y 12, beside slot 1.
        const int y = 12 + (i % 8) * 34;
        const auto slot = static_cast<std::size_t>(i);
        m_labels[slot] = view->addLabel("Inst " + juce::String(i + 1), {x, y, 54, 22});
        const juce::String outlet = "mInst" + juce::String(i + 1);
        auto& f = m_fields[slot];
        f = std::make_unique<CommitTextField>(outlet);
        f->setComponentID(outlet);
        // onNoteNo reads the slot back from this tag, so one handler serves all sixteen fields.
        f->getProperties().set("tag", i);
        f->setBounds(x + 56, y, 54, 22);
        CommitTextField* field = f.get();
        f->onCommit = [this, field] { onNoteNo(field); };
        view->addAndMakeVisible(f.get());
    }
    m_view = std::move(view);
    setWindowTitle("Note Number");
}

Inst_NoteNoVC::~Inst_NoteNoVC() = default;

void Inst_NoteNoVC::viewDidAppear()
{
    for (int i = 0; i < 16; ++i)
        mInst(i)->setCommittedText(juce::String(gNoteNo[i]));
}

void Inst_NoteNoVC::onNoteNo(CommitTextField* field)
{
    const int slot = static_cast<int>(field->getProperties()["tag"]);
    // A tag outside 0..15 is ignored and posts nothing.
    if (slot < 0 || slot >= 16)
        return;
    if (!noteNumberEntry(slot, field->getText().toStdString()))
        field->setCommittedText(juce::String(gNoteNo[slot]));
    // This is posted even after a rejected entry.
    korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
}
