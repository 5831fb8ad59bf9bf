// The plot's own model of one biquad stage: coefficients from a stage's type, frequency, Q
// and gain at 44100 Hz, and the magnitude response at a frequency.
#pragma once

#include "plugin/processor/ParameterRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg {

// A Component by design; it is never shown and only holds numbers.
class CBiQuad : public juce::Component
{
public:
    explicit CBiQuad(ParameterBiquad* param) : mParam(param) { changeParam(); }

    // Recomputes type, K and the coefficients from the mirrored stage. A type outside 0..6
    // leaves the coefficients as they were. The caller holds the model lock (shared).
    void changeParam();
    // |H| at frequency f (Hz); 1 for a type outside 0..6, whatever the coefficients hold.
    double magnitude(double f) const;

    ParameterBiquad* mParam;
    int mType = 0;
    double mK = 0.0;
    double mCoef[5] = {};
};

} // namespace korvo::plg
