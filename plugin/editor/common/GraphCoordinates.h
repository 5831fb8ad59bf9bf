// Safe pixel arithmetic for the graph editors: rows and columns computed from stored
// values can be infinite, NaN or far beyond the int range (values near zero on a log axis,
// huge numbers from documents). They are limited before any truncation, and every segment
// is clipped in double precision to its frame before JUCE rasterises it, since JUCE's edge
// tables hold 1/256-pixel ints that wrap a few million pixels out.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace korvo::plg::editor {

// Beyond any real coordinate, well inside the int range.
constexpr double kCoordLimit = 1073741824.0; // 2^30

// NaN stays NaN (callers skip such points); everything else is brought into ±2^30.
inline double limitCoord(double v)
{
    if (v > kCoordLimit)
        return kCoordLimit;
    if (v < -kCoordLimit)
        return -kCoordLimit;
    return v;
}

// Truncation toward zero of a limited coordinate; NaN reads as 0.
inline int truncCoord(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(limitCoord(v));
}

// Clips the segment to `frame` (Liang-Barsky, double precision). False when nothing of it
// is inside or when a coordinate is NaN.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, juce::Rectangle<double> frame);

// Draws a 1-pixel line of the segment's part inside `frame` grown by a few pixels.
void drawClippedLine(juce::Graphics& g, double x0, double y0, double x1, double y1,
                     juce::Rectangle<int> frame);

// JUCE's dashed line with the lengths {1, 2, 1}: one pixel drawn, three skipped.
void drawDottedLine(juce::Graphics& g, float x0, float y0, float x1, float y1);

} // namespace korvo::plg::editor
