// Builds a polyline as separate move-to/line-to pieces, the way the graphs draw their
// curves, so that closing the path retraces only the last piece instead of adding a chord.
#pragma once

#include "app/graph/GraphicsContext.h"

#include <cmath>

namespace korvo::graph {

class LinePieces
{
public:
    explicit LinePieces(Path& path) : m_path(path) {}
    // Sets the vertex the next piece starts from.
    void start(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    // Appends a piece from the previous vertex to (x, y), which becomes the previous one.
    void to(double x, double y)
    {
        m_path.moveTo(m_x, m_y);
        m_path.lineTo(x, y);
        start(x, y);
    }

private:
    Path& m_path;
    double m_x = NAN;
    double m_y = NAN;
};

} // namespace korvo::graph
