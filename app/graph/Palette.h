// The named colours of the application's windows, with fixed values (a light appearance):
// every view takes its colours from here, so the graph library, the editor windows and
// their tests agree on them.
#pragma once

#include "app/graph/DrawTypes.h"

namespace korvo::graph {

inline Colour colorWithRed(double r, double g, double b, double a)
{
    return Colour{r, g, b, a};
}

namespace palette {

// Text and labels.
inline constexpr Colour textColor{0.0, 0.0, 0.0, 1.0};
inline constexpr Colour labelColor{0.0, 0.0, 0.0, 0.85};
inline constexpr Colour controlTextColor{0.0, 0.0, 0.0, 0.85};
inline constexpr Colour secondaryLabelColor{0.0, 0.0, 0.0, 0.5};
inline constexpr Colour tertiaryLabelColor{0.0, 0.0, 0.0, 0.26};
inline constexpr Colour quaternaryLabelColor{0.0, 0.0, 0.0, 0.1};
inline constexpr Colour disabledControlTextColor{0.0, 0.0, 0.0, 0.25};
inline constexpr Colour selectedTextColor{0.0, 0.0, 0.0, 1.0};
inline constexpr Colour selectedTextBackgroundColor{0.70, 0.84, 1.0, 1.0};
// A title that says "sounding now": green, dark enough to read on a white button (#007A00).
inline constexpr Colour playingTextColor{0.0, 122.0 / 255.0, 0.0, 1.0};

// Backgrounds.
inline constexpr Colour windowBackgroundColor{0.925, 0.925, 0.925, 1.0};
inline constexpr Colour controlBackgroundColor{1.0, 1.0, 1.0, 1.0};
inline constexpr Colour textBackgroundColor{1.0, 1.0, 1.0, 1.0};
inline constexpr Colour controlColor{1.0, 1.0, 1.0, 1.0};
inline constexpr Colour gridColor{0.8, 0.8, 0.8, 1.0};
inline constexpr Colour separatorColor{0.0, 0.0, 0.0, 0.1};
inline constexpr Colour controlAccentColor{0.0, 0.478, 1.0, 1.0};

// Plain colours.
inline constexpr Colour blackColor{0.0, 0.0, 0.0, 1.0};
inline constexpr Colour darkGrayColor{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0};
inline constexpr Colour grayColor{0.5, 0.5, 0.5, 1.0};
inline constexpr Colour lightGrayColor{2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0};
inline constexpr Colour whiteColor{1.0, 1.0, 1.0, 1.0};
inline constexpr Colour redColor{1.0, 0.0, 0.0, 1.0};
inline constexpr Colour greenColor{0.0, 1.0, 0.0, 1.0};
inline constexpr Colour blueColor{0.0, 0.0, 1.0, 1.0};
inline constexpr Colour cyanColor{0.0, 1.0, 1.0, 1.0};
inline constexpr Colour yellowColor{1.0, 1.0, 0.0, 1.0};
inline constexpr Colour magentaColor{1.0, 0.0, 1.0, 1.0};
inline constexpr Colour orangeColor{1.0, 0.5, 0.0, 1.0};
inline constexpr Colour purpleColor{0.5, 0.0, 0.5, 1.0};
inline constexpr Colour brownColor{0.6, 0.4, 0.2, 1.0};
inline constexpr Colour clearColor{0.0, 0.0, 0.0, 0.0};

} // namespace palette
} // namespace korvo::graph
