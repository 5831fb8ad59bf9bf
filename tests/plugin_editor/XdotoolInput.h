// Real X input for the editors' window tests: xdotool runs with the message loop turning
// (it talks to our windows), clicks and drags at screen points, and window grabs saved as PNG
// artifacts in the build folder.
#pragma once

#include "tests/support/XWindows.h"
#include "tests/support/XvfbMain.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace korvo::plg::test {

inline void pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

inline int xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    const int status = korvo::test::runWithMessageLoop(args);
    pump(80);
    return status;
}

inline std::vector<std::string> moveTo(juce::Point<int> p)
{
    return {"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)};
}

inline int clickAt(juce::Point<int> p, int button, int repeat = 1)
{
    auto args = moveTo(p);
    for (const char* a : {"click", "--repeat"})
        args.push_back(a);
    args.push_back(std::to_string(repeat));
    args.push_back(std::to_string(button));
    return xdotool(args);
}

inline int dragFromTo(juce::Point<int> a, juce::Point<int> b)
{
    auto args = moveTo(a);
    args.insert(args.end(),
                {"mousedown", "1", "mousemove", "--sync", std::to_string((a.x + b.x) / 2),
                 std::to_string((a.y + b.y) / 2), "mousemove", "--sync", std::to_string(b.x),
                 std::to_string(b.y), "mouseup", "1"});
    return xdotool(args);
}

inline juce::Point<int> screenOf(juce::Component& c, juce::Point<float> local)
{
    return c.localPointToGlobal(local).roundToInt();
}

inline juce::Point<int> centreOf(juce::Component& c)
{
    return screenOf(c, c.getLocalBounds().getCentre().toFloat());
}

// Grabs the window of that title into `file` under the artifact folder; `out` gets the image.
inline void saveArtifact(XWindows& x, const juce::String& title, const juce::String& file,
                         juce::Image* out)
{
    const unsigned long w = x.find(title.toStdString());
    ASSERT_NE(w, 0u) << title;
    const juce::Image image = x.grab(w);
    ASSERT_TRUE(image.isValid()) << title;
    const juce::File dir(KORVO_ARTIFACT_DIR);
    dir.createDirectory();
    juce::FileOutputStream stream(dir.getChildFile(file));
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream(image, stream);
    if (out)
        *out = image;
}

} // namespace korvo::plg::test
