// The look of the instrument editor's windows: JUCE's light scheme, whose dark text, ticks
// and outlines read on the windows' light face. The dark scheme (JUCE's default) draws them
// white there.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EditorLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();
};
