// The test's view of the X server: find a shown window by title, grab its pixels, ask it to
// close as a window manager does. Kept apart so Xlib's macros stay out of the tests.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

class XWindows
{
public:
    // Opens the display and creates the window-manager atoms (before Korvo starts).
    XWindows();
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool ok() const { return m_display != nullptr; }
    // A viewable window with that title; 0 when there is none.
    unsigned long find(const std::string& title);
    // Every viewable window with that title, in stacking order (the topmost last).
    std::vector<unsigned long> findAll(const std::string& title);
    // The window's area of the screen.
    juce::Image grab(unsigned long window);
    // Where the window lies on the screen and its size (empty when it has gone).
    juce::Rectangle<int> bounds(unsigned long window);
    // True while a window manager (one that announces itself, as openbox does) runs.
    bool hasWindowManager();
    // The share of that part of the window (client coordinates) shown in `colour`, 0 to 1. A
    // window mapped but not yet painted shows whatever lay under it (JUCE sets no background),
    // so a window is known to be drawn by the colours it paints.
    double share(unsigned long window, juce::Rectangle<int> area, juce::Colour colour);
    void requestClose(unsigned long window);
    // Resizes the window as another client would, done on the server when this returns.
    void resize(unsigned long window, int width, int height);
    // The window that has the keyboard focus (0 when none, 1 while it follows the pointer).
    unsigned long focus();

private:
    void find(unsigned long window, const std::string& title, std::vector<unsigned long>& found,
              bool all);
    void* m_display;
};
