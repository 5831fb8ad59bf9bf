/*
 * Builds the Sequencer popup menu fresh each time it opens and manages the one sequencer window it
 * owns. openPanel creates the window or raises an open one, and closePanel goes through the
 * window's own close, which ends in windowClosed. windowClosed resets the item states and detaches
 * the submenus at once. It defers deleting the window to a main-thread post, guarded by a weak
 * pointer to m_alive so that a menu destroyed first is never touched.
 */
#include "app/sequencer/SequencerMenu.h"

#include "app/sequencer/SequencerVC.h"
#include "platform/api/MainThread.h"

SequencerMenu::SequencerMenu(bool onDesktop) : m_onDesktop(onDesktop) {}

SequencerMenu::~SequencerMenu()
{
    destroyWindow();
}

juce::PopupMenu SequencerMenu::build()
{
    juce::PopupMenu menu;
    menu.addItem("Open Panel", mOpenPanelEnabled, false, [this] { openPanel(); });
    menu.addItem("Close Panel", mClosePanelEnabled, false, [this] { closePanel(); });
    menu.addSeparator();
    menu.addSubMenu("File", mFileMenu.getMenu(), mFileEnabled);
    menu.addSubMenu("Edit", mEditMenu.getMenu(), mEditEnabled);
    menu.addSubMenu("Settings", mSettingsMenu.getMenu(), mSettingsEnabled);
    menu.addSubMenu("Instruments", mInstrumentsMenu.getMenu(), mInstrumentsEnabled);
    return menu;
}

void SequencerMenu::openPanel()
{
    if (m_window != nullptr && !m_window->isClosed()) {
        m_window->toFront(true);
        return;
    }
    // A window that has closed but whose deferred delete has not run yet is dropped here, before
    // the new one takes its place.
    m_window.reset(); // a closed window not yet deleted
    m_window = std::make_unique<SequencerVC>(*this, m_onDesktop);
}

void SequencerMenu::closePanel()
{
    if (m_window != nullptr)
        m_window->performClose();
}

void SequencerMenu::destroyWindow()
{
    m_window.reset();
}

void SequencerMenu::windowClosed(SequencerVC* window)
{
    mOpenPanelEnabled = true;
    mFileEnabled = mEditEnabled = mSettingsEnabled = mInstrumentsEnabled = false;
    mClosePanelEnabled = false;
    for (SeqMenu* m :
         std::initializer_list<SeqMenu*>{&mFileMenu, &mEditMenu, &mSettingsMenu, &mInstrumentsMenu})
        m->setTopView(nullptr);
    // Deleted later: this runs inside the window's own call chain.
    std::weak_ptr<int> alive = m_alive;
    korvo::mainThread().post([this, alive, window] {
        // Only the window that posted this is deleted; a newer window opened in the meantime is
        // left alone.
        if (!alive.expired() && m_window.get() == window)
            m_window.reset();
    });
}
