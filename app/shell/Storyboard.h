// The segues of the application's scenes by identifier ("SegueShowInst" ...): a window that
// can be opened registers how; performing an unregistered segue does nothing.
#pragma once

#include <functional>
#include <string>

namespace korvo::app {

void registerSegue(const std::string& identifier, std::function<void()> open);
// True when a segue of that identifier was registered (and has run).
bool performSegue(const std::string& identifier);
// True when a window registered that segue (a button opening it can show).
bool isSegueRegistered(const std::string& identifier);

} // namespace korvo::app
