/*
 * Clips segments to a frame in double precision before drawing them, so no far-out coordinate
 * reaches JUCE's rasteriser; also holds a dotted-line helper.
 */
#include "plugin/editor/common/GraphCoordinates.h"

namespace korvo::plg::editor {

bool clipSegment(double& x0, double& y0, double& x1, double& y1, juce::Rectangle<double> frame)
{
    // A NaN would fail every comparison below and pass through unclipped, so it is refused first.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
        return false;
    x0 = limitCoord(x0);
    y0 = limitCoord(y0);
    x1 = limitCoord(x1);
    y1 = limitCoord(y1);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    // The four pairs test the left, right, top and bottom edges; p = 0 means the segment runs
    // parallel to that edge, and it lies outside the frame when q < 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - frame.getX(), frame.getRight() - x0, y0 - frame.getY(),
                         frame.getBottom() - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        // Entering edges raise t0 and leaving edges lower t1; once they cross, nothing remains.
        // Example: (-10, 5) to (10, 5) in the frame (0, 0, 10, 10) sets t0 to 0.5 and gives (0, 5)
        // to (10, 5).
        if (p[i] < 0.0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
    }
    const double nx0 = x0 + t0 * dx;
    const double ny0 = y0 + t0 * dy;
    const double nx1 = x0 + t1 * dx;
    const double ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

void drawClippedLine(juce::Graphics& g, double x0, double y0, double x1, double y1,
                     juce::Rectangle<int> frame)
{
    // A few pixels of margin keep the line's ends as they would be without the clip.
    if (!clipSegment(x0, y0, x1, y1, frame.toDouble().expanded(4.0)))
        return;
    g.drawLine(float(x0), float(y0), float(x1), float(y1));
}

void drawDottedLine(juce::Graphics& g, float x0, float y0, float x1, float y1)
{
    static const float dashes[] = {1.0f, 2.0f, 1.0f};
    g.drawDashedLine(juce::Line<float>(x0, y0, x1, y1), dashes, 3, 1.0f);
}

} // namespace korvo::plg::editor
