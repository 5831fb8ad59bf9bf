// The editor's own top-level windows (the instrument window and the graph editors' windows).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg {

// Gives a window that is not on the desktop yet its owned content, a content area of
// width x height and its place in the middle of the screen, and only then puts it on the
// desktop and shows it. Its X window is made at that size and mapped once: it never holds
// the 128 x 128 at the top left that a DocumentWindow takes while it is being built, which
// a window manager could keep, and its first paint sends that place, not one read while a
// window manager was still taking the window in. The window keeps its size: when something
// outside (a window manager) gives it another, it asks for its own again, up to three times
// in a row.
void showCentred(juce::DocumentWindow& window, juce::Component* content, int width, int height);

} // namespace korvo::plg
