// JUCE's own file panel (Korvo started with plainPath()), answered through real X input.
#pragma once

#include "tests/app/AppEndToEnd.h"
#include "tests/app/XWindows.h"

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

// The panel titled `title`: the path typed into its file-name box, then Return until the
// panel is gone (the first one may only open the folder). True when it went.
inline bool chooseInJucePanel(XWindows& x, const std::string& title, const std::string& path)
{
    unsigned long panel = 0;
    waitFor([&] { return (panel = x.find(title)) != 0; }, 20s);
    if (panel == 0)
        return false;
    // A new window ignores a click that comes at once.
    std::this_thread::sleep_for(700ms);
    xdotool({"mousemove", "--window", std::to_string(panel), "300", "437", "click", "1"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", path});
    for (int i = 0; i < 3 && x.find(title) != 0; ++i) {
        xdotool({"key", "Return"});
        waitFor([&] { return x.find(title) == 0; }, 2s);
    }
    return x.find(title) == 0;
}

} // namespace korvo_e2e
