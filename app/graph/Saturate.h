// The one double-to-int conversion of the drawing code: truncates toward zero like a cast,
// but saturates at the int range and takes NaN as 0, so no size or zoom makes it undefined.
#pragma once

#include <climits>
#include <cmath>

namespace korvo::graph {

inline int toIntSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// A usable scale or step: above 0 and finite.
inline bool isPositiveFinite(double v)
{
    return v > 0.0 && std::isfinite(v);
}

// A view coordinate as the mouse functions take it: truncated to int, then to 16 bits.
inline short toViewShort(double v)
{
    return static_cast<short>(static_cast<unsigned short>(toIntSaturated(v) & 0xFFFF));
}

} // namespace korvo::graph
