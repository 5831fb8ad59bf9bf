// JUCE's own X window system (its display and its Xlib entry points) is reached through the
// module's X declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/juce/XQueuedEventWake.h"

namespace korvo {

XQueuedEventWake::XQueuedEventWake()
{
    startTimer(kIntervalMs);
}

void XQueuedEventWake::timerCallback()
{
    wakeIfEventsWait();
}

bool XQueuedEventWake::wakeIfEventsWait()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    // The message goes to one of this program's windows; without a window no event matters.
    if (display == nullptr || juce::ComponentPeer::getNumPeers() == 0)
        return false;
    const auto window =
        reinterpret_cast<::Window>(juce::ComponentPeer::getPeer(0)->getNativeHandle());
    if (window == 0)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x.xEventsQueued(display, QueuedAlready) == 0)
        return false;
    if (m_messageType == 0)
        m_messageType = x.xInternAtom(display, "_KORVO_WAKE", False);

    // A client message of a type JUCE does not know: it reads it and lets it go.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = static_cast<Atom>(m_messageType);
    event.xclient.format = 32;
    x.xSendEvent(display, window, False, NoEventMask, &event);
    x.xFlush(display);
    return true;
}

} // namespace korvo
