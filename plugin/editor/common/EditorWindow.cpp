#include "plugin/editor/common/EditorWindow.h"

namespace korvo::plg {

namespace {

// Asks for the window's size again when something outside changes it for good. A size that
// lasts less than kSettleMs is left alone: while a window manager takes a window in, the
// geometry JUCE reads can be a passing one that the next event puts right. It gives up after
// three refusals in a row, so a window manager that insists (a tiling one) is not fought
// forever. The count starts again only once the window has kept its size for kHoldMs: the
// keeper's own resize gives it its size back for a moment even when the other side insists.
class SizeKeeper : private juce::ComponentListener, private juce::Timer
{
public:
    explicit SizeKeeper(juce::Component& window)
        : mWindow(window), mSize(window.getBounds()), mHeldSince(now())
    {
        mWindow.addComponentListener(this);
    }

private:
    static constexpr int kSettleMs = 200;
    static constexpr int kHoldMs = 1000;
    static constexpr int kMaxRefusals = 3;

    static juce::uint32 now() { return juce::Time::getMillisecondCounter(); }

    bool hasItsSize() const
    {
        return mWindow.getWidth() == mSize.getWidth() && mWindow.getHeight() == mSize.getHeight();
    }

    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        if (!wasResized)
            return;
        if (hasItsSize()) {
            if (!mHadSize)
                mHeldSince = now();
            mHadSize = true;
            return;
        }
        if (mHadSize && now() - mHeldSince >= static_cast<juce::uint32>(kHoldMs))
            mRefusals = 0;
        mHadSize = false;
        if (mRefusals < kMaxRefusals)
            startTimer(kSettleMs);
    }

    void timerCallback() override
    {
        stopTimer();
        if (hasItsSize())
            return;
        ++mRefusals;
        mWindow.setSize(mSize.getWidth(), mSize.getHeight());
    }

    void componentBeingDeleted(juce::Component& c) override
    {
        c.removeComponentListener(this);
        delete this;
    }

    juce::Component& mWindow;
    const juce::Rectangle<int> mSize;
    juce::uint32 mHeldSince;
    bool mHadSize = true;
    int mRefusals = 0;
};

} // namespace

void showCentred(juce::DocumentWindow& window, juce::Component* content, int width, int height)
{
    jassert(!window.isOnDesktop());
    window.setUsingNativeTitleBar(false);
    window.setContentOwned(content, true);
    window.setContentComponentSize(width, height);
    window.centreWithSize(window.getWidth(), window.getHeight());
    new SizeKeeper(window); // deletes itself with the window
    window.addToDesktop();
    window.setVisible(true);
    // JUCE sends the window's bounds again when it paints a new window for the first time.
    // Left to its timer, that paint can come after JUCE has read the window's place while a
    // window manager was still taking it in (its frame at the top left, not yet placed), and
    // the place sent would then be that passing one: the window would move to the top left
    // for good. Painted now, before any event is read, it sends the place given above.
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

} // namespace korvo::plg
