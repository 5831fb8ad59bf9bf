// The menu entries that open the application's modal dialogs.
#pragma once

class AppDelegate;

namespace korvo::app {

// Adds copy instrument, save all, device settings and preferences to the menus.
void registerDialogEntries(AppDelegate& menus);

} // namespace korvo::app
