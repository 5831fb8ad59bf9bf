// How JUCE's wheel deltas map to the scrolling deltas the controls' wheel rules are written in.
#pragma once

namespace korvo::controls {

// One notch of a mouse wheel arrives from JUCE as a deltaY of 50/256 (its X11 wheel step) and
// counts as a scrolling delta of 1.0, the line step of a notch in the wheel rules: a value
// box then moves 10 raw steps and a knob 5 positions per notch. The sign is JUCE's (positive
// when the wheel turns away from the user); smooth (touchpad) deltas scale the same way.
inline constexpr double kJuceWheelToScrollingDelta = 256.0 / 50.0;

inline double scrollingDeltaFromJuce(float juceDeltaY)
{
    return static_cast<double>(juceDeltaY) * kJuceWheelToScrollingDelta;
}

} // namespace korvo::controls
