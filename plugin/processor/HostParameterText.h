// Texts of the 32 host parameters: the level knob's dB text and the pan labels, both ways.
#pragma once

#include <juce_core/juce_core.h>

namespace korvo::plg {

class HostParameterText
{
public:
    static constexpr int levelMax = 100;
    static constexpr int panMax = 127;

    // "-Inf" at 0 or less, the table's dB in the framework's float form for 1..100 (-59,
    // -23.5, 0), "0" above.
    static juce::String levelToText(int v);
    // "-Inf" gives 0; else the text's leading number d (none or NaN: 0): d up to -100 (minus
    // infinity too) gives 0, 0 or more gives 100, else the lowest position whose dB is at
    // least d.
    static int levelFromText(const juce::String& text);

    // The pan label ("L64" .. "Center" .. "R63"); two blanks outside 0..127.
    static juce::String panToText(int v);
    // The position of the label equal to the text ignoring case; 64 when none is.
    static int panFromText(const juce::String& text);
};

} // namespace korvo::plg
