// Probes of the screen grabs in the hosted editor tests, and clicks into X windows that
// belong to another program or another copy of JUCE (known to the test only by title).
#pragma once

#include "tests/plugin_editor/XdotoolInput.h"

#include <cstdlib>
#include <string>

namespace korvo::plg::test {

// Pixels of a grab whose colour lies within `tolerance` of `colour` in every channel.
inline int near(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                int tolerance)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto p = image.getPixelAt(x, y);
            n += std::abs(p.getRed() - colour.getRed()) <= tolerance &&
                 std::abs(p.getGreen() - colour.getGreen()) <= tolerance &&
                 std::abs(p.getBlue() - colour.getBlue()) <= tolerance;
        }
    return n;
}

// Whether a grab shows the mixer painted, its top left at `editor`: its dark panel at the
// lower right is filled.
inline bool showsMixer(const juce::Image& image, juce::Point<int> editor = {})
{
    return near(image, juce::Rectangle<int>(1026, 270, 36, 60) + editor, juce::Colour(0xff313131u),
                0) > 1500;
}

// The mixer's size, and whether a program's window titled "Korvo-PLG" shows it painted: the
// editor sits centred at the bottom of the window, under the program's own bar. On success
// `window`, `image` (the whole window) and `editor` (the mixer's top left in it) are set.
constexpr int kMixerWidth = 1066;
constexpr int kMixerHeight = 338;
inline bool grabPaintedMixer(XWindows& x, unsigned long& window, juce::Image& image,
                             juce::Point<int>& editor)
{
    window = x.find("Korvo-PLG");
    if (window == 0)
        return false;
    image = x.grab(window);
    if (!image.isValid() || image.getWidth() < kMixerWidth || image.getHeight() < kMixerHeight)
        return false;
    editor = {(image.getWidth() - kMixerWidth) / 2, image.getHeight() - kMixerHeight};
    return showsMixer(image, editor);
}

// Clicks at a point of an X window (relative to its top left).
inline int clickInWindow(unsigned long window, juce::Point<int> at)
{
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(at.x),
                    std::to_string(at.y), "click", "1"});
}

} // namespace korvo::plg::test
