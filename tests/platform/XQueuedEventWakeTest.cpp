// The wake for X events left in Xlib's queue, on a private X server: a key event that a reply
// awaited outside JUCE's reading moved into the queue is read once the wake runs, and the
// wake sends nothing while the queue is empty or no window is open.
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/juce/XQueuedEventWake.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/XvfbMain.h"

#include <poll.h>

namespace {

using korvo::test::runMessageLoopUntil;

class KeyCounter : public juce::Component
{
public:
    bool keyPressed(const juce::KeyPress& key) override
    {
        keys += key.getTextCharacter();
        return true;
    }
    void paint(juce::Graphics&) override { painted = true; }
    juce::String keys;
    bool painted = false;
};

// Whether something from the server waits unread on JUCE's socket (what a round trip already
// moved into Xlib's queue stays there unseen, as this test's fault has it).
bool somethingArrives()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    pollfd socket{juce::X11Symbols::getInstance()->xConnectionNumber(display), POLLIN, 0};
    return ::poll(&socket, 1, 0) > 0;
}

// Runs the message loop until the window is drawn and nothing more has come from the server
// for a while (its map, expose and paint answered), however long that takes a loaded machine.
bool waitUntilIdle(const KeyCounter& window)
{
    int quietLooks = 0;
    return runMessageLoopUntil(
        [&] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            quietLooks = window.painted && !somethingArrives() ? quietLooks + 1 : 0;
            return quietLooks >= 10;
        },
        20000);
}

// Sends the window the press of key "k", then waits for a reply from the server: Xlib reads
// the key event into its queue while it waits, and the socket is quiet.
void sendKeyAndAwaitAReply(juce::Component& window)
{
    auto& x = *juce::X11Symbols::getInstance();
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window>(window.getPeer()->getNativeHandle());
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event{};
    event.xkey.type = 2; // KeyPress (the name is taken by JUCE)
    event.xkey.display = display;
    event.xkey.window = handle;
    event.xkey.root = x.xRootWindow(display, x.xDefaultScreen(display));
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 10;
    event.xkey.same_screen = True;
    event.xkey.keycode = x.xKeysymToKeycode(display, XK_k);
    x.xSendEvent(display, handle, False, KeyPressMask, &event);
    x.xSync(display, False);
}

int queuedEvents()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued(
        juce::XWindowSystem::getInstance()->getDisplay(), QueuedAlready);
}

TEST(XQueuedEventWake, AnEventLeftInXlibsQueueIsReadOnceTheWakeRuns)
{
    KeyCounter window;
    window.setBounds(40, 40, 200, 120);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    // Mapped, painted and idle: nothing more comes from the server on its own.
    ASSERT_TRUE(waitUntilIdle(window));

    sendKeyAndAwaitAReply(window);
    ASSERT_GT(queuedEvents(), 0);
    // The fault itself: with the socket quiet, JUCE does not see the key.
    runMessageLoopUntil([&] { return window.keys.isNotEmpty(); }, 300);
    ASSERT_EQ(window.keys, "");

    korvo::XQueuedEventWake wake;
    EXPECT_TRUE(runMessageLoopUntil([&] { return window.keys.isNotEmpty(); }, 10000));
    EXPECT_EQ(window.keys, "k");

    // The queue read, the wake has nothing to do.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_FALSE(wake.wakeIfEventsWait());
}

TEST(XQueuedEventWake, WithoutAWindowItSendsNothing)
{
    korvo::XQueuedEventWake wake;
    ASSERT_EQ(juce::ComponentPeer::getNumPeers(), 0);
    EXPECT_FALSE(wake.wakeIfEventsWait());
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_X_EVENT_WAKE_XVFB", "1024x768x24");
}
