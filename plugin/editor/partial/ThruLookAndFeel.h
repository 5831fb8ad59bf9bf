// The partial page's THRU switches: a smaller tick box and a caption whose font shrinks until
// the whole word fits, so the switch reads in the narrow boxes of the biquad sections.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg::partial {

class ThruLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~ThruLookAndFeel() override = default;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

} // namespace korvo::plg::partial
