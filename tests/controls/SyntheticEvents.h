// Synthetic pointer events for components that are not on screen: a press, drags relative
// to it, and wheel turns, delivered straight to the component's handlers.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::test {

// An event at `position` with the given buttons and keys held (the left button by default).
inline juce::MouseEvent
mouseEventAt(juce::Component& c, juce::Point<float> position,
             juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            now, position, now, 1, false);
}

// Presses at `from`, then drags through each point of `path` in turn.
inline void drag(juce::Component& c, juce::Point<float> from,
                 std::initializer_list<juce::Point<float>> path)
{
    c.mouseDown(mouseEventAt(c, from));
    for (const auto& p : path)
        c.mouseDrag(mouseEventAt(c, p));
    c.mouseUp(mouseEventAt(c, path.size() ? *(path.end() - 1) : from));
}

// A right-button press at `at` and its release.
inline void rightClick(juce::Component& c, juce::Point<float> at)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    c.mouseDown(mouseEventAt(c, at, right));
    c.mouseUp(mouseEventAt(c, at, right));
}

// One wheel event with JUCE's deltaY (one notch of an X11 wheel is 50/256).
inline void wheel(juce::Component& c, float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaY = deltaY;
    c.mouseWheelMove(mouseEventAt(c, c.getLocalBounds().getCentre().toFloat()), w);
}

// The component drawn into an image of its own size.
inline juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// Largest difference of any channel of any pixel between two images of one size.
inline int maxPixelDifference(const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            worst = std::max({worst, std::abs(int(p.getAlpha()) - int(q.getAlpha())),
                              std::abs(int(p.getRed()) - int(q.getRed())),
                              std::abs(int(p.getGreen()) - int(q.getGreen())),
                              std::abs(int(p.getBlue()) - int(q.getBlue()))});
        }
    return worst;
}

} // namespace korvo::test
