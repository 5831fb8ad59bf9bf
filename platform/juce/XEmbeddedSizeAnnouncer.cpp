// JUCE's own X window system (its display and its Xlib entry points) is reached through the
// module's X declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/juce/XEmbeddedSizeAnnouncer.h"

namespace korvo {

XEmbeddedSizeAnnouncer::XEmbeddedSizeAnnouncer(juce::Component& component)
    : juce::ComponentMovementWatcher(&component)
{
    start();
}

void XEmbeddedSizeAnnouncer::start()
{
    m_tells = 0;
    m_heldLooks = 0;
    startTimer(kIntervalMs);
}

void XEmbeddedSizeAnnouncer::timerCallback()
{
    const Look look = lookAndTell();
    if (look == Look::noWindow || look == Look::gaveUp ||
        (look == Look::held && m_heldLooks >= kSettledLooks))
        stopTimer();
}

// A new window, or the window shown again, may sit in a parent that has not read its size.
void XEmbeddedSizeAnnouncer::startIfShown()
{
    if (shownPeer() != nullptr)
        start();
}

juce::ComponentPeer* XEmbeddedSizeAnnouncer::shownPeer() const
{
    auto* component = getComponent();
    return component != nullptr && component->isShowing() ? component->getPeer() : nullptr;
}

XEmbeddedSizeAnnouncer::Look XEmbeddedSizeAnnouncer::lookAndTell()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    auto* peer = shownPeer();
    if (display == nullptr || peer == nullptr)
        return Look::noWindow;
    const auto window = reinterpret_cast<::Window>(peer->getNativeHandle());
    if (window == 0)
        return Look::noWindow;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;
    if (x.xQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
        return Look::noWindow;
    if (children != nullptr)
        x.xFree(children);
    XWindowAttributes own{}, around{};
    if (parent == 0 || x.xGetWindowAttributes(display, window, &own) == 0 ||
        x.xGetWindowAttributes(display, parent, &around) == 0)
        return Look::noWindow;

    if (around.width >= own.width && around.height >= own.height) {
        ++m_heldLooks;
        return Look::held;
    }
    m_heldLooks = 0;
    if (m_tells >= kMaxTells)
        return Look::gaveUp;

    // The server tells watchers of a configure only when something changes, and a ConfigureNotify
    // sent by hand left JUCE's embedding as it was, so the size changes for a moment. Both
    // requests go out together: whoever reads the window's size after either reads the last.
    const auto width = static_cast<unsigned int>(own.width);
    const auto height = static_cast<unsigned int>(own.height);
    x.xResizeWindow(display, window, width, height + 1);
    x.xResizeWindow(display, window, width, height);
    x.xFlush(display);
    ++m_tells;
    return Look::told;
}

} // namespace korvo
