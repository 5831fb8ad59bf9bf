// Texts of the partial page's knobs and the values read back from typed text, for the kinds
// the biquad editor does not already have (its frequency, Q and level texts are shared).
#pragma once

#include <juce_core/juce_core.h>

namespace korvo::plg::partial {

// Oscillator waveform names, indexed by the waveform type 0..7.
extern const char* const kOscTexts[8];

juce::String waveformText(double v);
double waveformValue(const juce::String& text);

juce::String panText(double v);
double panValue(const juce::String& text);

juce::String cutoffText(double v);
double cutoffValue(const juce::String& text);

} // namespace korvo::plg::partial
