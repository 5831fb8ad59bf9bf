/*
 * Builds the menu bar and runs its items. The File menu's fixed items carry ids from ItemId and
 * reach menuItemSelected. Items that other windows register through setWindowEntry get ids from
 * windowEntryItemBase up and run their own stored action. The Sequencer menu is whatever the
 * registered builder returns. The instrument load, save and copy items start disabled and are
 * enabled once a "ShowInst" notification reaches the observer added by
 * applicationDidFinishLaunching, and loading or saving an instrument posts "PrmUpdate" and
 * "PartUpdate".
 */
#include "app/shell/AppDelegate.h"

#include "app/mixer/MainView2.h"
#include "engine/file/InstParamFile.h"
#include "engine/file/KitList.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "platform/api/Dialogs.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/PanelFolders.h"

namespace {

enum ItemId
{
    // Fixed ids start at 1, and window entries start at 100 plus their WindowEntry index, so the
    // two ranges never meet; ids of 100 and up fall to default in menuItemSelected.
    loadKitItem = 1,
    loadInstItem,
    saveInstItem,
    quitItem,
    windowEntryItemBase = 100,
};

const char* const kInstFileMessage = "Inst Parameter File(*.prm)";

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The observer's block captures this, so the observer is removed before the object goes.
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Without this check, a second call would add a second observer and run showInst twice per
    // notification.
    if (m_observing)
        return;
    m_observing = true;
    korvo::NotificationCenter::defaultCenter().addObserver(
        this, "ShowInst", nullptr, [this](const korvo::Notification&) { showInst(); });
}

void AppDelegate::showInst()
{
    mCopyMenu = mLoadMenu = mSaveMenu = true;
    // menuItemsChanged makes JUCE rebuild the menus, so the enabled flags are read again.
    menuItemsChanged();
}

void AppDelegate::onLoadAllParam()
{
    // Whether a kit was chosen or not, the engine restarts and the editors close.
    LoadKitParameter();
    gDrum.Start();
    korvo::NotificationCenter::defaultCenter().postNotification("LoadPrm", this);
}

void AppDelegate::onLoadInstParam()
{
    // A negative g_curEditInst means no instrument is being edited, and the panel never opens.
    if (g_curEditInst < 0)
        return;
    korvo::OpenPanelRequest request;
    request.fileTypes = {"prm"};
    request.message = kInstFileMessage;
    const auto path = korvo::runOpenPanelFor(korvo::PanelFileKind::instrument, request);
    if (!path)
        return;
    // Any result other than readError counts as a whole read.
    const bool readWhole = korvo::file::loadInstParamFile(*path, g_curEditInst) !=
                           korvo::file::InstLoadResult::readError;
    auto& center = korvo::NotificationCenter::defaultCenter();
    // The updates go out before the alert, so the views already show what was read while the alert
    // is up.
    center.postNotification("PrmUpdate", nullptr);
    center.postNotification("PartUpdate", this);
    if (!readWhole) {
        // What was read stays applied (older files rely on it), but the user must know
        // before a save writes it over a good file.
        korvo::AlertRequest alert;
        alert.messageText = korvo::file::instParamReadErrorText(*path);
        alert.informativeText = korvo::file::instParamReadErrorAdvice();
        korvo::dialogs().runAlert(alert);
    }
}

void AppDelegate::onSaveInstParam()
{
    if (g_curEditInst < 0)
        return;
    korvo::SavePanelRequest request;
    request.fileTypes = {"prm"};
    request.message = kInstFileMessage;
    request.proposedName = InstrumentDisplayName(g_curEditInst);
    const auto path = korvo::runSavePanelFor(korvo::PanelFileKind::instrument, request);
    if (!path)
        return;
    if (!SaveInstParam(*path, g_curEditInst)) {
        // A failed write is said so, never passed over as saved.
        korvo::AlertRequest alert;
        alert.style = korvo::AlertStyle::warning;
        alert.messageText = korvo::file::instParamSaveErrorText(*path);
        korvo::dialogs().runAlert(alert);
    }
    // The slot carries the file's name either way.
    auto& center = korvo::NotificationCenter::defaultCenter();
    center.postNotification("PrmUpdate", nullptr);
    center.postNotification("PartUpdate", this);
}

void AppDelegate::setWindowEntry(WindowEntry entry, const std::string& title,
                                 std::function<void()> action)
{
    // The enum value indexes the five-slot array; registering the same entry again replaces its
    // title and action.
    m_entries[static_cast<int>(entry)] = {title, std::move(action)};
    menuItemsChanged();
}

void AppDelegate::setSequencerMenu(std::function<juce::PopupMenu()> build)
{
    m_sequencerMenu = std::move(build);
    menuItemsChanged();
}

juce::StringArray AppDelegate::getMenuBarNames()
{
    juce::StringArray names{"File"};
    // Settings appears only when at least one of its two entries is registered, so an empty
    // Settings menu is never listed.
    if (m_entries[static_cast<int>(WindowEntry::AudioMidiSettings)].action ||
        m_entries[static_cast<int>(WindowEntry::Preferences)].action)
        names.add("Settings");
    if (m_sequencerMenu)
        names.add("Sequencer");
    return names;
}

juce::PopupMenu AppDelegate::getMenuForIndex(int, const juce::String& name)
{
    juce::PopupMenu menu;
    auto addEntry = [&](WindowEntry which, bool enabled) {
        const Entry& e = m_entries[static_cast<int>(which)];
        if (!e.action)
            return;
        juce::PopupMenu::Item item(juce::String::fromUTF8(e.title.c_str()));
        item.setID(windowEntryItemBase + static_cast<int>(which)); // an action needs an id
        item.setEnabled(enabled);
        item.setAction(e.action);
        menu.addItem(std::move(item));
    };
    if (name == "File") {
        menu.addItem(loadKitItem, "Load Kit...");
        menu.addSeparator();
        menu.addItem(loadInstItem, "Load Instrument...", mLoadMenu);
        menu.addItem(saveInstItem, "Save Instrument...", mSaveMenu);
        addEntry(WindowEntry::CopyInstrument, mCopyMenu);
        addEntry(WindowEntry::SaveAll, true);
        addEntry(WindowEntry::NoteNumbers, true);
        menu.addSeparator();
        menu.addItem(quitItem, "Quit Korvo");
    } else if (name == "Settings") {
        addEntry(WindowEntry::AudioMidiSettings, true);
        addEntry(WindowEntry::Preferences, true);
    } else if (name == "Sequencer" && m_sequencerMenu) {
        // The builder runs each time this menu opens, so its contents follow the sequencer's
        // state.
        menu = m_sequencerMenu();
    }
    return menu;
}

void AppDelegate::menuItemSelected(int itemID, int)
{
    switch (itemID) {
    case loadKitItem:
        onLoadAllParam();
        break;
    case loadInstItem:
        onLoadInstParam();
        break;
    case saveInstItem:
        onSaveInstParam();
        break;
    case quitItem:
        // Quit does nothing until onQuit is set.
        if (onQuit)
            onQuit();
        break;
    default:
        break;
    }
}
