/*
 * Registers four menu entries, and each one opens a modal dialog. opener builds a closure that
 * constructs the scene on the stack, runs it modally with runModalScene, and destroys it when the
 * call returns. Because of this, a dialog keeps nothing between openings except what it stores in
 * globals.
 */
#include "app/dialogs/DialogMenu.h"

#include "app/dialogs/CDeviceSettings.h"
#include "app/dialogs/CopyParameterVC.h"
#include "app/dialogs/PreferenceVC.h"
#include "app/dialogs/SaveAllParametersVC.h"
#include "app/shell/AppDelegate.h"

namespace korvo::app {

namespace {

// A fresh scene each time: every opening starts from the kit and settings as they are.
template <class Scene> std::function<void()> opener(const char* title)
{
    // Only the pointer is captured. Every title passed here is a string literal, which lives for
    // the whole program.
    return [title] {
        Scene scene;
        runModalScene(scene, title);
    };
}

} // namespace

void registerDialogEntries(AppDelegate& menus)
{
    using Entry = AppDelegate::WindowEntry;
    menus.setWindowEntry(Entry::CopyInstrument, "Copy Instrument...",
                         opener<CopyParameterVC>("Copy Instrument"));
    menus.setWindowEntry(Entry::SaveAll, "Save All...", opener<SaveAllParametersVC>("Save All"));
    menus.setWindowEntry(Entry::AudioMidiSettings, "Audio and MIDI Settings...",
                         opener<CDeviceSettings>("Audio and MIDI Settings"));
    menus.setWindowEntry(Entry::Preferences, "Preferences...", opener<PreferenceVC>("Preferences"));
}

} // namespace korvo::app
