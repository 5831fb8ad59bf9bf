// A label that pops up a menu when clicked: the sequencer window's stand-in for a menu bar.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SeqMenuButton : public juce::Label
{
public:
    // Not editable.
    SeqMenuButton();

    // The menu it pops up, built afresh at each click so its items' states are current.
    std::function<juce::PopupMenu()> mMenu;

    // A left press pops the menu up below the label.
    void mouseDown(const juce::MouseEvent& e) override;

protected:
    virtual void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options);
};
