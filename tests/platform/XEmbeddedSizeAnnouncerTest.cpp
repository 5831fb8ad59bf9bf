// The size announcer on a private X server: a component's window inside a parent window of
// the test's (as a host embeds a plug-in's editor). While the parent clips the window the
// announcer tells its size again, leaving the window at its size, and gives up after its
// tries; once the parent holds the window it does nothing. It rests while the component has
// no window, and starts again when the component is shown.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/juce/XEmbeddedSizeAnnouncer.h"

namespace {

using Look = korvo::XEmbeddedSizeAnnouncer::Look;

struct HostParent
{
    HostParent()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto& x = *juce::X11Symbols::getInstance();
        XSetWindowAttributes attributes{};
        window = x.xCreateWindow(display, x.xRootWindow(display, x.xDefaultScreen(display)), 0, 0,
                                 1, 1, 0, CopyFromParent, InputOutput, nullptr, 0, &attributes);
        x.xMapWindow(display, window);
        x.xSync(display, False);
    }
    ~HostParent()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow(display, window);
    }
    void resize(int width, int height)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto& x = *juce::X11Symbols::getInstance();
        x.xResizeWindow(display, window, static_cast<unsigned int>(width),
                        static_cast<unsigned int>(height));
        x.xSync(display, False);
    }

    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window window = 0;
};

juce::Rectangle<int> sizeOnTheServer(juce::Component& c)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes{};
    juce::X11Symbols::getInstance()->xGetWindowAttributes(
        juce::XWindowSystem::getInstance()->getDisplay(),
        reinterpret_cast<::Window>(c.getPeer()->getNativeHandle()), &attributes);
    return {attributes.width, attributes.height};
}

TEST(XEmbeddedSizeAnnouncer, TellsWhileTheParentClipsAndNotOnceItHolds)
{
    HostParent parent;
    juce::Component editor;
    editor.setSize(200, 100);
    korvo::XEmbeddedSizeAnnouncer announcer(editor);
    EXPECT_EQ(announcer.lookAndTell(), Look::noWindow);
    editor.addToDesktop(0, reinterpret_cast<void*>(parent.window));
    editor.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    // A parent that keeps clipping: told at every look (the timer's among them), the window
    // left at its size, then given up.
    int looks = 0;
    while (looks < 2 * korvo::XEmbeddedSizeAnnouncer::kMaxTells &&
           announcer.lookAndTell() == Look::told)
        ++looks;
    EXPECT_EQ(announcer.tells(), korvo::XEmbeddedSizeAnnouncer::kMaxTells);
    EXPECT_EQ(announcer.lookAndTell(), Look::gaveUp);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(sizeOnTheServer(editor), juce::Rectangle<int>(200, 100));
    EXPECT_EQ(editor.getBounds().withZeroOrigin(), juce::Rectangle<int>(200, 100));

    parent.resize(200, 100);
    EXPECT_EQ(announcer.lookAndTell(), Look::held);
    EXPECT_EQ(announcer.tells(), korvo::XEmbeddedSizeAnnouncer::kMaxTells);
    editor.removeFromDesktop();
}

// As a plug-in's wrapper holds the editor: the wrapper's window is the editor's, made and
// shown (or hidden, or taken away) by the host.
TEST(XEmbeddedSizeAnnouncer, RestsWithoutAWindowAndStartsAfreshWhenShown)
{
    // Message-loop time until `done`, within a bound far beyond a few looks of a loaded machine.
    auto waitFor = [](auto done) {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    };
    HostParent clipping, holding;
    holding.resize(200, 100);
    juce::Component wrapper, editor;
    wrapper.setSize(200, 100);
    editor.setSize(200, 100);
    wrapper.addAndMakeVisible(editor);
    korvo::XEmbeddedSizeAnnouncer announcer(editor);
    auto resting = [&] { return !announcer.looking(); };

    // Never shown: its first look stops the timer, and a window the host has not shown yet
    // leaves it stopped.
    EXPECT_TRUE(announcer.looking());
    EXPECT_TRUE(waitFor(resting));
    wrapper.addToDesktop(0, reinterpret_cast<void*>(clipping.window));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(
        3 * korvo::XEmbeddedSizeAnnouncer::kIntervalMs);
    EXPECT_FALSE(announcer.looking());
    EXPECT_EQ(announcer.tells(), 0);

    // Shown in a parent that clips it: it tells; hidden, it stops at its next look; shown
    // again, it starts afresh.
    wrapper.setVisible(true);
    EXPECT_TRUE(announcer.looking());
    EXPECT_TRUE(waitFor([&] { return announcer.tells() > 0; }));
    EXPECT_TRUE(announcer.looking());
    wrapper.setVisible(false);
    EXPECT_TRUE(waitFor(resting));
    wrapper.setVisible(true);
    EXPECT_TRUE(announcer.looking());
    EXPECT_EQ(announcer.tells(), 0);

    // Taken off the screen it stops; put into a parent that holds it, it starts again and
    // stops once that parent has held it for its settled looks, having told nothing.
    wrapper.removeFromDesktop();
    EXPECT_TRUE(waitFor(resting));
    wrapper.addToDesktop(0, reinterpret_cast<void*>(holding.window));
    EXPECT_TRUE(announcer.looking());
    for (int look = 0; look < korvo::XEmbeddedSizeAnnouncer::kSettledLooks; ++look)
        ASSERT_EQ(announcer.lookAndTell(), Look::held);
    EXPECT_TRUE(waitFor(resting));
    EXPECT_EQ(announcer.tells(), 0);
    wrapper.removeFromDesktop();
}

} // namespace
