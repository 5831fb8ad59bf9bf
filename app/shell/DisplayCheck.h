// Whether a desktop display is there to open the main window on; the message otherwise.
#pragma once

#include <string>

namespace korvo::app {

// False, with the reason in `why`, when the process has no X display named (DISPLAY unset)
// or JUCE found no screen on it. Call after JUCE's GUI initialisation for the second check.
bool displayNamed(std::string& why);
bool displayReachable(std::string& why);

} // namespace korvo::app
