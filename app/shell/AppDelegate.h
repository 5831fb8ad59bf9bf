// The application's menus: load a kit, load and save the instrument being edited (enabled with
// the first "ShowInst"), and the entries the other windows register when they exist.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

class AppDelegate : public juce::MenuBarModel
{
public:
    AppDelegate();
    ~AppDelegate() override;

    // Starts following "ShowInst".
    void applicationDidFinishLaunching();
    void applicationWillTerminate() {}
    // Enables the instrument items (mCopyMenu, mLoadMenu, mSaveMenu); nothing disables
    // them again.
    void showInst();

    void onLoadAllParam();
    void onLoadInstParam();
    void onSaveInstParam();

    bool copyMenuEnabled() const { return mCopyMenu; }
    bool loadMenuEnabled() const { return mLoadMenu; }
    bool saveMenuEnabled() const { return mSaveMenu; }

    // Entries a window adds when it exists; until then they are absent from the menus.
    enum class WindowEntry
    {
        CopyInstrument, // follows mCopyMenu
        SaveAll,
        AudioMidiSettings,
        Preferences,
        NoteNumbers, // the slots' MIDI notes in one dialog
    };
    void setWindowEntry(WindowEntry entry, const std::string& title, std::function<void()> action);
    // The "Sequencer" menu, built by the sequencer each time it opens.
    void setSequencerMenu(std::function<juce::PopupMenu()> build);
    // What "Quit" does: the main window closes, which ends the application.
    std::function<void()> onQuit;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int itemID, int topLevelMenuIndex) override;

private:
    struct Entry
    {
        std::string title;
        std::function<void()> action;
    };
    Entry m_entries[5];
    std::function<juce::PopupMenu()> m_sequencerMenu;

    bool mCopyMenu = false;
    bool mLoadMenu = false;
    bool mSaveMenu = false;
    bool m_observing = false;
};
