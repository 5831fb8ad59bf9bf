// A window that a host embeds may be clipped by the host's own window around it. JUCE's LV2
// host puts ours into a window of a hidden component of its own and sizes that window only
// from a ConfigureNotify of ours that it reads after it began to watch our window. Ours takes
// its size as it is made, before the host watches, so no such event comes: the host's window
// stays 1 x 1 and the editor, at its size on the screen, shows nothing.
//
// While one of these lives, a timer compares the component's window with its parent and,
// while the parent is smaller, resizes the window by a pixel and back: whoever watches it
// reads its size again. It stops once the parent has held the window for a while, or after a
// bounded number of tries, so a host that means to clip (a scrolling view) is left alone.
// It rests while the component has no window to look at (no display, a component not yet or
// no longer shown) and starts afresh, with all its tries, whenever the component's window
// is shown again or it is put into another window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo {

class XEmbeddedSizeAnnouncer : private juce::Timer, private juce::ComponentMovementWatcher
{
public:
    static constexpr int kIntervalMs = 50;
    // Looks in a row with the parent at the window's size before the timer stops.
    static constexpr int kSettledLooks = 20;
    static constexpr int kMaxTells = 40;

    explicit XEmbeddedSizeAnnouncer(juce::Component& component);

    enum class Look
    {
        noWindow,
        held,
        told,
        gaveUp
    };
    // One look now; `told` when the parent clipped the window and its size went out again.
    Look lookAndTell();

    int tells() const { return m_tells; }
    // Whether the timer still looks.
    bool looking() const { return isTimerRunning(); }

private:
    void start();
    void startIfShown();
    // The component's window while the component is shown; none otherwise.
    juce::ComponentPeer* shownPeer() const;
    void timerCallback() override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { startIfShown(); }
    void componentVisibilityChanged() override { startIfShown(); }

    int m_tells = 0;
    int m_heldLooks = 0;

    JUCE_DECLARE_NON_COPYABLE(XEmbeddedSizeAnnouncer)
};

} // namespace korvo
