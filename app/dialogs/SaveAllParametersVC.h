// The save-all dialog: every ticked slot as an instrument file beside a chosen kit list, and
// the kit list naming them with their notes, levels and pans.
#pragma once

#include "app/controls/CommitTextField.h"
#include "app/dialogs/ModalScene.h"

#include <array>
#include <optional>
#include <string>

class SaveAllParametersVC : public ModalScene
{
public:
    SaveAllParametersVC();

    void viewDidLoad();
    void onNoteNum(CommitTextField& field);
    void onFileButton();
    void onAllOnButton();
    void onAllOffButton();
    void onOkButton();
    void onCancelButton();

    std::optional<std::string> mFilePath; // the chosen kit list
    std::array<juce::ToggleButton*, 16> mEnableTbl{};
    std::array<CommitTextField*, 16> mNameTbl{};
    std::array<CommitTextField*, 16> mNoteTbl{};
    juce::Label mPathText;
    juce::TextButton mAllOnButton{"All On"};
    juce::TextButton mAllOffButton{"All Off"};
    juce::TextButton mOkButton{"OK"};

    void resized() override;

private:
    struct Row
    {
        juce::ToggleButton enable;
        CommitTextField name;
        CommitTextField note;
    };
    // What OK would save: slot, file name and note of each ticked slot.
    struct Entry
    {
        int slot;
        std::string fileName;
        std::string path;
        int note;
    };
    bool refuseBrokenNames(const std::vector<Entry>& entries);
    bool confirmSharedFiles(const std::vector<Entry>& entries);
    bool confirmReplacing(const std::string& folder, const std::vector<Entry>& entries);

    std::array<Row, 16> m_rows;
    juce::TextButton m_fileButton{"File..."};
    juce::TextButton m_cancelButton{"Cancel"};
    juce::Label m_nameHeader{{}, "File Name"};
    juce::Label m_noteHeader{{}, "Note"};
};
