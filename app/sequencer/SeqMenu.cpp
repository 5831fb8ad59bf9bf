/*
 * Builds the sequencer's submenus as trees of SeqMenuItem and turns them into popup menus on
 * request. Each item's action lambda captures its menu object and calls a handler. The handler
 * goes to the controller view through forward or openDialog, and both do nothing while no view is
 * set. The Settings menu keeps pointers to its two parent items. It updates their submenus' check
 * marks when a choice is made or when initParam reads the stored settings.
 */
#include "app/sequencer/SeqMenu.h"

#include "app/sequencer/SeqPanel.h"
#include "app/sequencer/SequencerView.h"

namespace {

juce::PopupMenu popupOf(const std::vector<SeqMenuItem>& items)
{
    // The menu is rebuilt recursively from the item tree on every call, so state changes since the
    // last popup show up.
    juce::PopupMenu menu;
    for (const SeqMenuItem& item : items) {
        juce::PopupMenu::Item entry(item.title);
        entry.setEnabled(item.enabled).setTicked(item.checked);
        entry.shortcutKeyDescription = item.shortcutText;
        // An item with a submenu opens that submenu; its own action, if any, is not attached.
        if (!item.submenu.empty())
            entry.subMenu = std::make_unique<juce::PopupMenu>(popupOf(item.submenu));
        else if (item.action)
            entry.setAction(item.action);
        menu.addItem(std::move(entry));
    }
    return menu;
}

SeqMenuItem choice(std::string title, std::function<void()> action)
{
    SeqMenuItem item;
    item.title = std::move(title);
    item.action = std::move(action);
    return item;
}

} // namespace

// Args and Values are deduced separately, so an argument such as the literal 0 converts to the
// member's parameter type at the call.
template <typename... Args, typename... Values>
void SeqMenu::forward(void (SequencerView::*operation)(Args...), Values... values)
{
    if (topView != nullptr)
        (topView->*operation)(values...);
}

juce::PopupMenu SeqMenu::getMenu() const
{
    return popupOf(m_items);
}

SeqMenuItem& SeqMenu::addItem(std::string title, std::function<void()> action,
                              std::string shortcutText)
{
    // The returned reference points into m_items, so it stays valid only until the next item is
    // added.
    SeqMenuItem& item = m_items.emplace_back(choice(std::move(title), std::move(action)));
    item.shortcutText = std::move(shortcutText);
    return item;
}

void SeqMenu::openDialog(const char* viewName, bool snapshot)
{
    if (topView == nullptr)
        return;
    // An unknown view name opens nothing and takes no snapshot.
    auto dialogView = SeqPanel::getObjectWithName(viewName);
    if (dialogView == nullptr)
        return;
    // The snapshot is taken only after the view was found, so an unavailable dialog leaves the
    // undo history unchanged.
    if (snapshot)
        topView->DoBackup();
    SeqPanel::present(std::move(dialogView), *topView);
}

// --- File --------------------------------------------------------------------------------

SeqFileMenu::SeqFileMenu()
{
    addItem("New", [this] { onNewDocument(); });
    addItem("Open...", [this] { onLoadDocument(); });
    addItem("Save...", [this] { onSaveDocument(); });
    addItem("Import Kit List...", [this] { onImportDrum(); });
    addItem("Close", [this] { onQuit(); });
}

void SeqFileMenu::onNewDocument()
{
    forward(&SequencerView::newSequence);
}

void SeqFileMenu::onLoadDocument()
{
    forward(&SequencerView::loadSequence);
}

void SeqFileMenu::onSaveDocument()
{
    forward(&SequencerView::saveSequence);
}

void SeqFileMenu::onImportDrum()
{
    forward(&SequencerView::ImportDrum, 0);
}

void SeqFileMenu::onQuit()
{
    forward(&SequencerView::FormClosing);
}

// --- Edit --------------------------------------------------------------------------------

SeqEditMenu::SeqEditMenu()
{
    // The order of the items fixes the indices used by initParam: 0 copy, 1 undo, 2 insert, 3 fit
    // gate times.
    addItem("Copy Measures...", [this] { onCopyMeas(); });
    addItem(
        "Undo", [this] { onUndo(); }, "Ctrl+Z");
    addItem("Insert Measure", [this] { onInsertEmptyMeas(); });
    addItem("Fit Gate Times", [this] { onQuantizeGateOff(); });
}

void SeqEditMenu::initParam()
{
    itemAtIndex(0).enabled = true;
    itemAtIndex(1).enabled = false;
    itemAtIndex(2).enabled = true;
    itemAtIndex(3).enabled = true;
}

void SeqEditMenu::onCopyMeas()
{
    // Copying measures changes the song, so a snapshot is taken before the dialog opens.
    openDialog("SeqCopyMeasView", true);
}

void SeqEditMenu::onUndo()
{
    forward(&SequencerView::undo);
}

void SeqEditMenu::onInsertEmptyMeas()
{
    forward(&SequencerView::DoInsertMeas, 1);
}

void SeqEditMenu::onQuantizeGateOff()
{
    forward(&SequencerView::MenuItemQuantizeGate_Click);
}

// --- Settings ----------------------------------------------------------------------------

SeqSettingsMenu::SeqSettingsMenu()
{
    // The two parent items have no action; their submenu choices carry the actions.
    SeqMenuItem& velocity = addItem("Velocity");
    velocity.submenu = {choice("Show", [this] { onShowVelocityYes(); }),
                        choice("Hide", [this] { onShowVelocityNo(); })};
    SeqMenuItem& range = addItem("Track Height");
    range.submenu = {choice("Large", [this] { onVerticalRangeLarge(); }),
                     choice("Medium", [this] { onVerticalRangeMidium(); }),
                     choice("Small", [this] { onVerticalRangeSmall(); })};
    // The items stay where they are: no item is added after these.
    mShowVelocity = &itemAtIndex(0);
    mVerticalRange = &itemAtIndex(1);
}

void SeqSettingsMenu::initParam()
{
    itemAtIndex(0).enabled = true;
    itemAtIndex(1).enabled = true;
    // Without a view the check marks keep the state they had.
    if (topView == nullptr)
        return;
    markVelocity(topView->set1.getDrawVelocity());
    markVerticalRange(topView->set1.getVerticalRange());
}

void SeqSettingsMenu::markVelocity(bool show)
{
    // Exactly one of Show and Hide is ticked.
    mShowVelocity->submenu[0].checked = show;
    mShowVelocity->submenu[1].checked = !show;
}

void SeqSettingsMenu::markVerticalRange(int range)
{
    // Another stored range leaves the marks as they are.
    if (range < 0 || range > 2)
        return;
    // Stored range 2 ticks submenu item 0 (Large), range 1 ticks item 1 and range 0 ticks item 2
    // (Small). The other two items are cleared.
    for (int i = 0; i < 3; ++i)
        mVerticalRange->submenu[static_cast<size_t>(i)].checked = i == 2 - range;
}

void SeqSettingsMenu::chooseVelocity(bool show)
{
    if (topView == nullptr)
        return;
    // The setting is stored first, so the redraw at the end reads the new value; the mark is
    // updated in between.
    topView->set1.setDrawVelocity(show);
    markVelocity(show);
    topView->DispScore();
}

void SeqSettingsMenu::onShowVelocityYes()
{
    chooseVelocity(true);
}

void SeqSettingsMenu::onShowVelocityNo()
{
    chooseVelocity(false);
}

void SeqSettingsMenu::chooseVerticalRange(int range)
{
    if (topView == nullptr)
        return;
    // The range is stored, the mark updated, and then the view lays out the rows for the new
    // height.
    topView->set1.setVerticalRange(range);
    markVerticalRange(range);
    topView->ShowVerticalRange();
}

void SeqSettingsMenu::onVerticalRangeLarge()
{
    // Large stores 2, which matches the reversed order used in markVerticalRange.
    chooseVerticalRange(2);
}

void SeqSettingsMenu::onVerticalRangeMidium()
{
    chooseVerticalRange(1);
}

void SeqSettingsMenu::onVerticalRangeSmall()
{
    chooseVerticalRange(0);
}

// --- Instruments -------------------------------------------------------------------------

SeqInstrumentsMenu::SeqInstrumentsMenu()
{
    addItem("Metronome...", [this] { onMetronome(); });
}

void SeqInstrumentsMenu::onMetronome()
{
    // Unlike the copy-measure dialog, the metronome dialog opens without an undo snapshot.
    openDialog("SeqMetronomeSettingView", false);
}
