/*
 * Two start-up checks that fill why with a message for stderr: one reads only the DISPLAY
 * variable, and the other asks JUCE's Desktop for a primary display.
 */
#include "app/shell/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace korvo::app {

bool displayNamed(std::string& why)
{
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY set to nothing counts as unset.
    if (display != nullptr && *display != '\0')
        return true;
    why = "Korvo: no display (DISPLAY is not set). Korvo is a desktop application: start it "
          "in a desktop session, or under xvfb-run.";
    return false;
}

bool displayReachable(std::string& why)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY is quoted as empty.
    why = std::string("Korvo: cannot open the display \"") + (display ? display : "") +
          "\". Korvo is a desktop application: start it in a desktop session, or under "
          "xvfb-run.";
    return false;
}

} // namespace korvo::app
