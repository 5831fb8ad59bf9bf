/*
 * The save-all dialog. Each of its 16 rows has a tick, a file name and a note, and there is a save
 * panel for the kit list path. viewDidLoad fills the rows from the current slot names and notes. A
 * committed note field whose text kitNoteValue rejects reverts to the slot's note. OK gathers the
 * ticked rows into Entries and runs three checks, any of which can stop the save: invalid names,
 * several slots on one path, and existing files. It then writes each instrument file, builds the
 * kit list, stores any changed notes under the kit lock, writes the list, reports failures and
 * closes.
 */
#include "app/dialogs/SaveAllParametersVC.h"

#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"
#include "engine/file/SafeFileWrite.h"
#include "engine/file/TextConversion.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "platform/api/Dialogs.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/PanelFolders.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// The slot's name as the field shows it; nothing when it is no text.
std::optional<std::string> fieldName(int slot)
{
    // slot must be 0..15; only viewDidLoad calls this, with such values.
    const std::wstring& name = gVoiceParam[static_cast<std::size_t>(slot)]->m_name;
    for (const wchar_t c : name) {
        const auto u = static_cast<unsigned long>(c);
        // Any value above the Unicode range, or in the surrogate range, makes the whole name
        // unconvertible. The row's name field is then left unset.
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return std::nullopt;
    }
    // The default name gets the one-based slot number, so index 2 becomes "NO NAME3" and unnamed
    // slots do not share one file name.
    if (name == L"NO NAME")
        return "NO NAME" + std::to_string(slot + 1);
    return korvo::file::toUtf8(name);
}

// Two names clash when their paths, made absolute and normal, are equal.
std::string comparablePath(const std::string& path)
{
    std::error_code error;
    // If making the path absolute fails, the path as given is used, still normalised. For example,
    // "a/./b.prm" and "a/b.prm" compare equal.
    std::filesystem::path p = std::filesystem::absolute(path, error);
    if (error)
        p = path;
    return p.lexically_normal().string();
}

std::string slotList(const std::vector<int>& slots)
{
    std::string text;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // For {0, 2, 5} this gives "1, 3 and 6"; a single slot gives just its number.
        if (i > 0)
            text += i + 1 == slots.size() ? " and " : ", ";
        text += std::to_string(slots[i] + 1);
    }
    return text;
}

} // namespace

SaveAllParametersVC::SaveAllParametersVC()
{
    for (int i = 0; i < 16; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        const juce::String n(i + 1);
        row.enable.setButtonText(n);
        row.enable.setComponentID("mEnable" + n);
        row.name.setComponentID("mName" + n);
        row.note.setComponentID("mNoteNo" + n);
        addAndMakeVisible(row.enable);
        addAndMakeVisible(row.name);
        addAndMakeVisible(row.note);
    }
    mPathText.setComponentID("mPathText");
    mAllOnButton.setComponentID("mAllOnButton");
    mAllOffButton.setComponentID("mAllOffButton");
    mOkButton.setComponentID("mOkButton");
    m_fileButton.setComponentID("File");
    m_cancelButton.setComponentID("Cancel");
    mPathText.setColour(juce::Label::outlineColourId, juce::Colours::grey);
    mAllOnButton.onClick = [this] { onAllOnButton(); };
    mAllOffButton.onClick = [this] { onAllOffButton(); };
    m_fileButton.onClick = [this] { onFileButton(); };
    mOkButton.onClick = [this] { onOkButton(); };
    m_cancelButton.onClick = [this] { onCancelButton(); };
    // Nothing to save to until a file is chosen.
    mOkButton.setEnabled(false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &m_nameHeader, &m_noteHeader, &mPathText, &m_fileButton, &mAllOnButton, &mAllOffButton,
             &m_cancelButton, &mOkButton})
        addAndMakeVisible(c);
    // Called after every row exists, so the tables filled there point at live members of m_rows.
    viewDidLoad();
    setSize(420, 560);
}

void SaveAllParametersVC::resized()
{
    auto area = getLocalBounds().reduced(12);
    auto header = area.removeFromTop(20);
    header.removeFromLeft(56);
    m_nameHeader.setBounds(header.removeFromLeft(240));
    m_noteHeader.setBounds(header.removeFromLeft(60));
    for (Row& row : m_rows) {
        auto line = area.removeFromTop(26).reduced(0, 2);
        row.enable.setBounds(line.removeFromLeft(52));
        line.removeFromLeft(4);
        row.name.setBounds(line.removeFromLeft(236));
        line.removeFromLeft(4);
        row.note.setBounds(line.removeFromLeft(56));
    }
    area.removeFromTop(8);
    auto pathRow = area.removeFromTop(26);
    m_fileButton.setBounds(pathRow.removeFromRight(80));
    pathRow.removeFromRight(6);
    mPathText.setBounds(pathRow);
    area.removeFromTop(10);
    auto buttons = area.removeFromTop(28);
    mAllOnButton.setBounds(buttons.removeFromLeft(70));
    buttons.removeFromLeft(6);
    mAllOffButton.setBounds(buttons.removeFromLeft(70));
    mOkButton.setBounds(buttons.removeFromRight(80));
    buttons.removeFromRight(6);
    m_cancelButton.setBounds(buttons.removeFromRight(80));
}

void SaveAllParametersVC::viewDidLoad()
{
    // Every opening starts with no list chosen, which keeps OK disabled.
    mFilePath.reset();
    for (int i = 0; i < 16; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        // The tables alias the rows so the handlers can work by index. The pointers stay valid
        // because m_rows is a member array that never moves.
        mEnableTbl[static_cast<std::size_t>(i)] = &row.enable;
        mNameTbl[static_cast<std::size_t>(i)] = &row.name;
        mNoteTbl[static_cast<std::size_t>(i)] = &row.note;
        row.enable.setToggleState(true, juce::dontSendNotification);
        if (const auto name = fieldName(i))
            row.name.setCommittedText(juce::String::fromUTF8(name->c_str()));
        row.note.setCommittedText(juce::String(gNoteNo[i]));
        CommitTextField* note = &row.note;
        // The field's pointer is captured, not its index; onNoteNum finds the row by comparing
        // that pointer with mNoteTbl.
        row.note.onCommit = [this, note] { onNoteNum(*note); };
    }
}

void SaveAllParametersVC::onNoteNum(CommitTextField& field)
{
    for (int t = 0; t < 16; ++t) {
        if (mNoteTbl[static_cast<std::size_t>(t)] != &field)
            continue;
        // On rejected text the field reverts to the slot's stored note. gNoteNo itself changes
        // only in onOkButton.
        if (!korvo::file::kitNoteValue(field.getText().toStdString()))
            field.setCommittedText(juce::String(gNoteNo[t]));
        return;
    }
}

void SaveAllParametersVC::onFileButton()
{
    korvo::SavePanelRequest request;
    request.fileTypes = {"allprm"};
    request.message = "Parameters File(*.allprm)";
    // The proposed file name is the window title, converted to UTF-8.
    request.proposedName = korvo::file::toUtf8(g_WindowTitile);
    mFilePath = korvo::runSavePanelFor(korvo::PanelFileKind::kit, request);
    mPathText.setText(mFilePath ? juce::String::fromUTF8(mFilePath->c_str()) : juce::String(),
                      juce::dontSendNotification);
    // A cancelled panel leaves mFilePath empty, which clears the path text and disables OK again.
    mOkButton.setEnabled(mFilePath.has_value());
}

void SaveAllParametersVC::onAllOnButton()
{
    for (juce::ToggleButton* box : mEnableTbl)
        box->setToggleState(true, juce::dontSendNotification);
}

void SaveAllParametersVC::onAllOffButton()
{
    for (juce::ToggleButton* box : mEnableTbl)
        box->setToggleState(false, juce::dontSendNotification);
}

bool SaveAllParametersVC::refuseBrokenNames(const std::vector<Entry>& entries)
{
    std::vector<int> broken;
    // Each ticked slot is tested separately. Returning true means the save must stop, and the
    // alert has only its default button.
    for (const Entry& e : entries)
        if (!korvo::file::isKitListFileName(e.fileName))
            broken.push_back(e.slot);
    if (broken.empty())
        return false;
    korvo::AlertRequest alert;
    alert.style = korvo::AlertStyle::warning;
    alert.messageText = "The kit cannot be saved with these names";
    alert.informativeText = std::string(broken.size() == 1 ? "Slot " : "Slots ") +
                            slotList(broken) +
                            ": a name in a kit list may not hold a comma, a line break or a "
                            "double quote.";
    korvo::dialogs().runAlert(alert);
    return true;
}

bool SaveAllParametersVC::confirmSharedFiles(const std::vector<Entry>& entries)
{
    // Slots are grouped by comparable path. order keeps each path's first appearance, so the
    // message follows row order. For example, slots 1 and 3 both named "kick" give one line:
    // "Slots 1 and 3 would be saved as ...".
    std::map<std::string, std::vector<int>> byPath;
    std::vector<std::string> order;
    for (const Entry& e : entries) {
        auto& slots = byPath[comparablePath(e.path)];
        if (slots.empty())
            order.push_back(comparablePath(e.path));
        slots.push_back(e.slot);
    }
    std::string text;
    for (const std::string& path : order) {
        const auto& slots = byPath[path];
        // A path used by only one slot needs no warning.
        if (slots.size() < 2)
            continue;
        if (!text.empty())
            text += "\n";
        text += "Slots " + slotList(slots) + " would be saved as \"" + path +
                "\"; only the last of them is kept.";
    }
    if (text.empty())
        return true;
    korvo::AlertRequest alert;
    alert.style = korvo::AlertStyle::warning;
    alert.messageText = "Several slots would be saved to one file";
    alert.informativeText = text;
    alert.buttons = {"Save", "Cancel"};
    // Button 0 is "Save"; Cancel, or any other result, stops the save.
    return korvo::dialogs().runAlert(alert) == 0;
}

bool SaveAllParametersVC::confirmReplacing(const std::string& folder,
                                           const std::vector<Entry>& entries)
{
    // Another kit may use a file of the same name: none is replaced unasked.
    std::vector<std::string> existing;
    // seen removes duplicate paths, so a file shared by several slots appears once in the
    // question.
    std::vector<std::string> seen;
    for (const Entry& e : entries) {
        const std::string path = comparablePath(e.path);
        if (std::find(seen.begin(), seen.end(), path) != seen.end())
            continue;
        seen.push_back(path);
        std::error_code error;
        // symlink_status also counts a link whose target is missing. If the status cannot be read,
        // the path counts as absent.
        if (std::filesystem::exists(std::filesystem::symlink_status(e.path, error)))
            existing.push_back(e.fileName + ".prm");
    }
    if (existing.empty())
        return true;
    return korvo::dialogs().runAlert(korvo::replaceFilesQuestion(folder, existing)) == 0;
}

void SaveAllParametersVC::onOkButton()
{
    // OK is disabled until a file is chosen, so this branch only closes the dialog.
    if (!mFilePath) {
        dismissController();
        return;
    }
    const std::string listPath = *mFilePath;
    // The instrument files go into the kit list's folder.
    const std::string folder = std::filesystem::path(listPath).parent_path().string();

    std::vector<Entry> entries;
    for (int i = 0; i < 16; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!mEnableTbl[s]->getToggleState())
            continue;
        std::string fileName = mNameTbl[s]->getText().toStdString();
        // An empty name becomes "Inst" plus the zero-based index, so the first row gives "Inst0".
        if (fileName.empty())
            fileName = "Inst" + std::to_string(i);
        // The rule the field applies when it commits, applied here too: OK may come before
        // the field commits (from the keyboard, say). Outside 1..127 the slot keeps its note.
        const int note =
            korvo::file::kitNoteValue(mNoteTbl[s]->getText().toStdString()).value_or(gNoteNo[i]);
        entries.push_back({i, fileName, folder + "/" + fileName + ".prm", note});
    }
    // Checked before anything is written; the dialog stays open for a correction.
    if (refuseBrokenNames(entries) || !confirmSharedFiles(entries) ||
        !confirmReplacing(folder, entries))
        return;

    std::string text;
    std::vector<std::string> failed;
    for (const Entry& e : entries) {
        // The list line uses the one-based slot and the new note. Level and pan are read from the
        // globals as they are now.
        text += korvo::file::makeKitListLine(e.slot + 1, e.fileName, e.note, gInstLevel[e.slot],
                                             gInstPan[e.slot]);
        // A failed instrument file does not stop the other slots or the list from being written;
        // the failure is only recorded.
        if (!SaveInstParam(e.path, e.slot))
            failed.push_back(e.path);
        // The lock is taken only when the note actually changes.
        if (gNoteNo[e.slot] != e.note) {
            KitLockGuard kit;
            gNoteNo[e.slot] = e.note;
        }
    }
    // The list is written after every instrument file has been attempted.
    if (!korvo::file::writeFileReplacing(listPath, text))
        failed.push_back(listPath);
    if (!failed.empty()) {
        korvo::AlertRequest alert;
        alert.style = korvo::AlertStyle::warning;
        alert.messageText = "Some files of the kit could not be written";
        for (const std::string& path : failed)
            alert.informativeText += (alert.informativeText.empty() ? "" : "\n") + path;
        korvo::dialogs().runAlert(alert);
    }

    auto& center = korvo::NotificationCenter::defaultCenter();
    // Both notifications are posted, and the dialog closes, even when some writes failed.
    center.postNotification("PrmUpdate", this);
    center.postNotification("PartUpdate", this);
    dismissController();
}

void SaveAllParametersVC::onCancelButton()
{
    dismissController();
}
