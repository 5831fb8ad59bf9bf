// JUCE reads X events when its display connection's socket becomes readable, and then empties
// Xlib's queue. A reply awaited anywhere else on the message thread (a paint, a pointer or a
// focus query) also moves the events that have reached the socket into Xlib's queue: the
// socket is then quiet and those events wait, unseen, until something else arrives. A key
// released just after it was pressed stays down until the pointer moves; Escape in a file
// chooser does nothing.
//
// While one of these lives, a timer looks at Xlib's queue and, when events wait there, sends
// this program an empty message of its own: the socket becomes readable and JUCE reads them
// all. Built into each program against its own copy of JUCE (the application and the plug-in).
#pragma once

#include <juce_events/juce_events.h>

namespace korvo {

class XQueuedEventWake : private juce::Timer
{
public:
    static constexpr int kIntervalMs = 20;

    XQueuedEventWake();

    // One look now: true when events waited in Xlib's queue and the message went out.
    bool wakeIfEventsWait();

private:
    void timerCallback() override;

    unsigned long m_messageType = 0;

    JUCE_DECLARE_NON_COPYABLE(XQueuedEventWake)
};

} // namespace korvo
