#include "app/sequencer/SeqMenuButton.h"

SeqMenuButton::SeqMenuButton()
{
    setEditable(false, false, false);
}

void SeqMenuButton::mouseDown(const juce::MouseEvent&)
{
    if (mMenu)
        showMenu(mMenu(), juce::PopupMenu::Options().withTargetComponent(this));
}

void SeqMenuButton::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    menu.showMenuAsync(options);
}
