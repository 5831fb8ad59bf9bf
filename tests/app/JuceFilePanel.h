// JUCE's own file panel (Korvo started with plainPath()), answered through real X input.
#pragma once

#include "tests/app/AppEndToEnd.h"
#include "tests/support/XWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_e2e {

// Runs xdotool with these arguments; true when it succeeded.
inline bool xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = spawn(all, environmentWith({}));
    const auto code = waitExit(pid, 10s);
    return code && *code == 0;
}

// Waits for the panel titled `title` drawn (JUCE's dialog colour over most of it): from then
// on it takes input. `panel` is the window last found under that title.
inline bool waitJucePanelDrawn(XWindows& x, const std::string& title, unsigned long& panel)
{
    const juce::Colour dialogColour(0xff263238);
    return waitFor(
        [&] {
            return (panel = x.find(title)) != 0 &&
                   x.share(panel, {0, 0, 2000, 2000}, dialogColour) > 0.3;
        },
        20s);
}

// The panel titled `title`: the path typed into its file-name box, then Return twice: for a
// name with a folder in it the first only opens that folder and leaves the file's name in the
// box, the second chooses it. True once the panel has gone; false, with a failure naming what
// was awaited, when it stayed.
inline bool chooseInJucePanel(XWindows& x, const std::string& title, const std::string& path)
{
    unsigned long panel = 0;
    if (!waitJucePanelDrawn(x, title, panel)) {
        ADD_FAILURE() << "panel not drawn: " << x.grab(panel).getPixelAt(5, 5).toString() << " "
                      << x.grab(panel).getPixelAt(300, 300).toString();
        return false;
    }
    xdotool({"mousemove", "--window", std::to_string(panel), "300", "437", "click", "1"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", path});
    xdotool({"key", "Return"});
    xdotool({"key", "Return"});
    if (!waitFor([&] { return x.find(title) == 0; }, 20s)) {
        ADD_FAILURE() << "the panel \"" << title << "\" stayed 20 s after " << path
                      << " and Return twice";
        return false;
    }
    return true;
}

} // namespace korvo_e2e
