// JUCE's pop-up menus and new windows driven through real X input, each step waiting for what
// the next one needs instead of a pause: the window mapped and drawn, the menu's item drawn
// and taking the pointer, the click received (the menu gone). A busy machine only makes the
// steps slower.
#pragma once

#include "tests/app/AppEndToEnd.h"
#include "tests/app/JuceFilePanel.h"
#include "tests/support/XWindows.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace korvo_e2e {

// A pop-up menu takes no click until 250 ms after it was created (its mouse-up is dropped
// before then); counted from the moment the test first sees it drawn, this is past that.
constexpr auto kMenuClickAge = 300ms;
// JUCE's default look paints a pop-up menu in the first colour, its highlighted item in the
// second.
const juce::Colour kMenuColour(0xff323e44), kMenuHighlight(0xff181f22);

// The viewable window of that title once at least `atLeast` of `area` shows `colour` (its own
// paint); 0 when not within `limit`.
inline unsigned long waitDrawn(XWindows& x, const std::string& title, juce::Rectangle<int> area,
                               juce::Colour colour, double atLeast,
                               std::chrono::milliseconds limit = 20s)
{
    unsigned long window = 0;
    const auto drawn = [&] {
        return (window = x.find(title)) != 0 && x.share(window, area, colour) >= atLeast;
    };
    return waitFor(drawn, limit) ? window : 0;
}

// Whether two pictures are the same size and the same pixel for pixel.
inline bool samePicture(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int px = 0; px < a.getWidth(); ++px)
            if (a.getPixelAt(px, y) != b.getPixelAt(px, y))
                return false;
    return true;
}

// Waits until `area` of the window shows the same picture in two grabs a fifth of a second
// apart: what the window was drawing (its first paint, a hover look) is done. False when not
// within `limit`, or when the window has gone.
inline bool waitStill(XWindows& x, unsigned long window, juce::Rectangle<int> area,
                      std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    juce::Image before = x.grab(window).getClippedImage(area);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        const juce::Image now = x.grab(window).getClippedImage(area);
        if (now.isValid() && samePicture(now, before))
            return true;
        before = now;
    }
    return false;
}

// Waits until the window takes a click in `area`: no pop-up menu is up (one that is still
// closing is modal and takes the click for its own end), and the area is shown and still.
// Gives a failure naming what it waited for when not within `limit`.
inline bool waitTakesClicks(XWindows& x, unsigned long window, juce::Rectangle<int> area,
                            std::chrono::milliseconds limit = 20s)
{
    if (!waitFor([&] { return x.find("menu") == 0; }, limit)) {
        ADD_FAILURE() << "a menu stayed up for " << limit.count() << " ms";
        return false;
    }
    if (!waitStill(x, window, area, limit)) {
        ADD_FAILURE() << "the window " << window << " was not shown still at " << area.toString()
                      << " within " << limit.count() << " ms";
        return false;
    }
    return true;
}

// Waits until `area` of the window shows other pixels than it does now (an action's effect
// drawn); false when not within `limit`.
template <typename Action>
inline bool redrawnAfter(XWindows& x, unsigned long window, juce::Rectangle<int> area,
                         Action action, std::chrono::milliseconds limit = 20s)
{
    const juce::Image before = x.grab(window).getClippedImage(area);
    action();
    return waitFor([&] { return !samePicture(x.grab(window).getClippedImage(area), before); },
                   limit);
}

// The topmost of `depth` menu windows once it is drawn; 0 when not within `limit`.
inline unsigned long waitMenu(XWindows& x, std::size_t depth = 1,
                              std::chrono::milliseconds limit = 20s)
{
    unsigned long menu = 0;
    const auto drawn = [&] {
        const auto menus = x.findAll("menu");
        menu = menus.size() >= depth ? menus.back() : 0;
        return menu != 0 && x.share(menu, {0, 0, 1000, 1000}, kMenuColour) > 0.4;
    };
    return waitFor(drawn, limit) ? menu : 0;
}

// Clicks at (px, py) of `owner` (a menu bar title or a menu button) once it takes the click
// there; the menu once it is up, drawn and old enough to take a click. 0, with a failure
// naming what was awaited, when no menu came: the click is not made again, since a second
// click on a menu bar title would close the menu the first one opened.
inline unsigned long openMenu(XWindows& x, unsigned long owner, int px, int py)
{
    if (!waitTakesClicks(x, owner, {px - 10, py - 5, 20, 10}))
        return 0;
    xdotool({"mousemove", "--window", std::to_string(owner), std::to_string(px), std::to_string(py),
             "click", "1"});
    const unsigned long menu = waitMenu(x, 1, 20s);
    if (menu == 0) {
        ADD_FAILURE() << "no menu drawn within 20 s of the click at " << px << ", " << py;
        return 0;
    }
    std::this_thread::sleep_for(kMenuClickAge);
    return menu;
}

// Chooses the enabled item at (ix, iy) of `menu`: the pointer is moved onto it, and once the
// row is drawn highlighted (the menu follows the pointer) it is clicked; true once every menu
// is gone. False, with a failure naming what was awaited, when the row was not highlighted or
// the menus stayed.
inline bool chooseMenuItem(XWindows& x, unsigned long menu, int ix, int iy)
{
    xdotool(
        {"mousemove", "--window", std::to_string(menu), std::to_string(ix), std::to_string(iy)});
    if (!waitFor([&] { return x.share(menu, {2, iy - 3, 40, 6}, kMenuHighlight) > 0.5; }, 20s)) {
        ADD_FAILURE() << "the menu's row at " << iy << " was not highlighted within 20 s";
        return false;
    }
    xdotool({"click", "1"});
    if (!waitFor([&] { return x.find("menu") == 0; }, 20s)) {
        ADD_FAILURE() << "the menu stayed up 20 s after its row at " << iy << " was clicked";
        return false;
    }
    return true;
}

} // namespace korvo_e2e
