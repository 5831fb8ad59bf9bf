// Real X input for the editors' window tests: xdotool runs with the message loop turning
// (it talks to our windows), clicks and drags at screen points, and window grabs saved as PNG
// artifacts in the build folder.
#pragma once

#include "tests/support/MessageLoop.h"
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

// The ceiling on a wait for what real input brings about (a model changed, a window shown or
// painted). A passing run stops waiting as soon as it is there, so it can be far beyond what a
// loaded machine needs.
constexpr int kInputLimitMs = 10000;

template <typename Pred> bool eventually(Pred done)
{
    return korvo::test::runMessageLoopUntil(done, kInputLimitMs);
}

// The mouse-ups JUCE has handled in this program: a click or a drag through X is done once its
// mouse-up is, as the component's own handler runs before this listener hears of it (a
// component that deletes itself on the click is not heard of: wait for its end instead).
class MouseUps : private juce::MouseListener
{
public:
    MouseUps() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~MouseUps() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    MouseUps(const MouseUps&) = delete;
    MouseUps& operator=(const MouseUps&) = delete;

    // Gives the input (xdotool's status, 0 when it ran) and waits until JUCE has handled the
    // `ups` mouse-ups it makes; false when it failed or they never came.
    template <typename Input> bool handle(Input input, int ups = 1)
    {
        const int before = count;
        return input() == 0 && eventually([&] { return count >= before + ups; });
    }

private:
    void mouseUp(const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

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

// Writes `image` into `file` under the artifact folder.
inline void writeArtifact(const juce::Image& image, const juce::String& file)
{
    const juce::File dir(KORVO_ARTIFACT_DIR);
    dir.createDirectory();
    juce::FileOutputStream stream(dir.getChildFile(file));
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Grabs the window of that title into `file` under the artifact folder; `out` gets the image.
inline void saveArtifact(XWindows& x, const juce::String& title, const juce::String& file,
                         juce::Image* out)
{
    const unsigned long w = x.find(title.toStdString());
    ASSERT_NE(w, 0u) << title;
    const juce::Image image = x.grab(w);
    ASSERT_TRUE(image.isValid()) << title;
    writeArtifact(image, file);
    if (out)
        *out = image;
}

// Grabs the window of that title until the grab `shows` what is probed (a window is drawn a
// while after it is shown or changed), and keeps the last grab in `file` under the artifact
// folder. Returns that grab, invalid when the window never showed.
template <typename Shows>
juce::Image grabOnceShown(XWindows& x, const juce::String& title, const juce::String& file,
                          Shows shows)
{
    juce::Image image;
    eventually([&] {
        const unsigned long w = x.find(title.toStdString());
        image = w != 0 ? x.grab(w) : juce::Image();
        return image.isValid() && shows(image);
    });
    if (image.isValid())
        writeArtifact(image, file);
    return image;
}

} // namespace korvo::plg::test
