// Real X input for the editors' window tests: xdotool runs with the message loop turning
// (it talks to our windows), clicks and drags at screen points, and window grabs saved as PNG
// artifacts in the build folder.
#pragma once

#include "tests/support/MessageLoop.h"
#include "tests/support/SharedFolder.h"
#include "tests/support/XWindows.h"
#include "tests/support/XvfbMain.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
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

inline int xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    const int status = korvo::test::runWithMessageLoop(args);
    pump(80);
    return status;
}

// JUCE reads its X connection when the connection's socket becomes readable. Events that a
// round trip on it (a paint's, a pointer query's) has already moved into Xlib's queue wait
// there, unread, for the next event. The editor's wake sends one; where it is not in the test
// (editor parts in windows of the test's own, a plug-in's copy of JUCE in a host) a user's
// hand gives one: the test moves the pointer a pixel and back.
inline void nudgePointer()
{
    xdotool({"mousemove_relative", "--", "1", "0", "mousemove_relative", "--", "-1", "0"});
}

// Waits until `done` holds, nudging the pointer each half second it does not, up to a ceiling
// that a passing run does not reach.
template <typename Pred> bool eventuallyNudged(Pred done, int limitMs = 2 * kInputLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMs);
    while (!korvo::test::runMessageLoopUntil(done, 500)) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        nudgePointer();
    }
    return true;
}

// The mouse-ups JUCE has handled in this program's windows: a click or a drag through X is
// done once its mouse-up is, as the component's own handler runs before this listener hears of
// it (a component that deletes itself on the click is not heard of: wait for its end instead).
// It listens to each window rather than to the desktop, whose listeners make JUCE ask the
// server for the pointer every 100 ms: a reply awaited so moves arriving events into Xlib's
// queue, where JUCE leaves them unread until more come. Windows shown without the editor's
// wake for such events (see nudgePointer) are waited on `nudging`.
class MouseUps : private juce::MouseListener
{
public:
    explicit MouseUps(bool nudge = false) : nudging(nudge) {}
    ~MouseUps() override
    {
        for (auto& w : watched)
            if (w != nullptr)
                w->removeMouseListener(this);
    }
    MouseUps(const MouseUps&) = delete;
    MouseUps& operator=(const MouseUps&) = delete;

    // Gives the input (xdotool's status, 0 when it ran) and waits until JUCE has handled the
    // `ups` mouse-ups it makes; false when it failed or they never came.
    template <typename Input> bool handle(Input input, int ups = 1)
    {
        watchWindows();
        const int before = count;
        const auto heard = [&] { return count >= before + ups; };
        return input() == 0 && (nudging ? eventuallyNudged(heard) : eventually(heard));
    }

private:
    void watchWindows()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i) {
            auto* w = desktop.getComponent(i);
            if (std::none_of(watched.begin(), watched.end(), [w](auto& p) { return p == w; })) {
                w->addMouseListener(this, true);
                watched.emplace_back(w);
            }
        }
    }
    void mouseUp(const juce::MouseEvent&) override { ++count; }

    const bool nudging;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    int count = 0;
};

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
    EXPECT_TRUE(korvo::test::makeSharedFolder(KORVO_ARTIFACT_DIR)) << KORVO_ARTIFACT_DIR;
    const juce::File dir(KORVO_ARTIFACT_DIR);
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
