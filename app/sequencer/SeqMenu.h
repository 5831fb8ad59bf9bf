// The submenus of the "Sequencer" menu: File, Edit, Settings and Instruments. Each keeps its
// items' states and forwards its actions to the sequencer's controller view; the Edit and
// Instruments menus open the copy-measure and metronome dialogs, the Settings menu keeps the
// check marks of the display settings.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

class SequencerView;

// One item: title, state, what choosing it does, and the items of its submenu.
struct SeqMenuItem
{
    std::string title;
    std::function<void()> action;
    bool enabled = true;
    bool checked = false;
    // Shown beside the title only; the key itself is handled by the view.
    std::string shortcutText;
    std::vector<SeqMenuItem> submenu;
};

class SeqMenu
{
public:
    virtual ~SeqMenu() = default;
    SeqMenu(const SeqMenu&) = delete;
    SeqMenu& operator=(const SeqMenu&) = delete;

    // The controller view the actions go to; without one they do nothing.
    void setTopView(SequencerView* view) { topView = view; }
    SequencerView* getTopView() const { return topView; }
    // Sets the items' states for a newly opened window.
    virtual void initParam() {}

    int numberOfItems() const { return static_cast<int>(m_items.size()); }
    SeqMenuItem& itemAtIndex(int index) { return m_items.at(static_cast<size_t>(index)); }
    const SeqMenuItem& itemAtIndex(int index) const
    {
        return m_items.at(static_cast<size_t>(index));
    }

    // The items as a menu to pop up, states as they are now, actions on the items.
    juce::PopupMenu getMenu() const;

protected:
    SeqMenu() = default;
    SeqMenuItem& addItem(std::string title, std::function<void()> action = {},
                         std::string shortcutText = {});
    // Opens the dialog of that view name over the controller view's window; with
    // `snapshot`, an undo snapshot is taken first, whatever the dialog then does.
    void openDialog(const char* viewName, bool snapshot);
    // Runs an operation of the controller view when there is one.
    template <typename... Args, typename... Values>
    void forward(void (SequencerView::*operation)(Args...), Values... values);

    SequencerView* topView = nullptr;

private:
    std::vector<SeqMenuItem> m_items;
};

class SeqFileMenu : public SeqMenu
{
public:
    SeqFileMenu();

    void onNewDocument();
    void onLoadDocument();
    void onSaveDocument();
    void onImportDrum();
    void onQuit();
};

class SeqEditMenu : public SeqMenu
{
public:
    SeqEditMenu();

    // Items 0, 2 and 3 enabled; item 1 (undo) disabled until there is something to undo.
    void initParam() override;
    void onCopyMeas();
    void onUndo();
    void onInsertEmptyMeas();
    void onQuantizeGateOff();
};

class SeqSettingsMenu : public SeqMenu
{
public:
    SeqSettingsMenu();

    // Enables both items and marks the choices the settings hold.
    void initParam() override;
    void onShowVelocityYes();
    void onShowVelocityNo();
    void onVerticalRangeLarge();
    void onVerticalRangeMidium();
    void onVerticalRangeSmall();

    // Velocity display: submenu item 0 show, 1 hide. Row height: 0 large, 1 medium, 2 small.
    SeqMenuItem* mShowVelocity = nullptr;
    SeqMenuItem* mVerticalRange = nullptr;

private:
    void markVelocity(bool show);
    void chooseVelocity(bool show);
    // Marks the row-height choice of a stored range 2 (large), 1 or 0 (small).
    void markVerticalRange(int range);
    void chooseVerticalRange(int range);
};

class SeqInstrumentsMenu : public SeqMenu
{
public:
    SeqInstrumentsMenu();

    void onMetronome();
    // Has no item and does nothing.
    void onSoundSelection() {}
};
