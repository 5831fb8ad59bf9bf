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

// Clicks at a point of an X window (relative to its top left).
inline int clickInWindow(unsigned long window, juce::Point<int> at)
{
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(at.x),
                    std::to_string(at.y), "click", "1"});
}

} // namespace korvo::plg::test
