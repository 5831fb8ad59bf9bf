// The application's "Sequencer" menu: "Open Panel", "Close Panel" and the File, Edit,
// Settings and Instruments submenus of the sequencer window. It owns the menu objects, which
// live as long as the application, and the sequencer window while one is open.
#pragma once

#include "app/sequencer/SeqMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SequencerVC;

class SequencerMenu
{
public:
    explicit SequencerMenu(bool onDesktop = true);
    ~SequencerMenu();
    SequencerMenu(const SequencerMenu&) = delete;
    SequencerMenu& operator=(const SequencerMenu&) = delete;

    // The menu as it stands now (built each time it opens).
    juce::PopupMenu build();
    // "Open Panel": a new window with a new hub; brings an open one to the front.
    void openPanel();
    // "Close Panel": the window's own close path.
    void closePanel();

    // The window, while one is open.
    SequencerVC* window() const { return m_window.get(); }
    // Deletes the window at once (application shut-down, tests).
    void destroyWindow();

    // Item states: "Open Panel" is enabled while no window is open; the submenus and
    // "Close Panel" while one is.
    bool mOpenPanelEnabled = true;
    bool mFileEnabled = false, mEditEnabled = false, mSettingsEnabled = false,
         mInstrumentsEnabled = false, mClosePanelEnabled = false;

    SeqFileMenu mFileMenu;
    SeqEditMenu mEditMenu;
    SeqSettingsMenu mSettingsMenu;
    SeqInstrumentsMenu mInstrumentsMenu;

private:
    friend class SequencerVC;
    // The window closed: the items as before it opened, the menus without a view, and the
    // window deleted later on the main thread.
    void windowClosed(SequencerVC* window);

    std::unique_ptr<SequencerVC> m_window;
    bool m_onDesktop;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
