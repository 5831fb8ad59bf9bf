#include "app/sequencer/SeqMenuButton.h"

SeqMenuButton::SeqMenuButton()
{
    setEditable(false, false, false);
}

void SeqMenuButton::mouseDown(const juce::MouseEvent& e)
{
    // Like the tool buttons, the label answers the left button only.
    if (mMenu && e.mods.isLeftButtonDown())
        showMenu(mMenu(), juce::PopupMenu::Options().withTargetComponent(this));
}

void SeqMenuButton::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    menu.showMenuAsync(options);
}
