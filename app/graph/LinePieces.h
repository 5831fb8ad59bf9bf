// Builds a polyline as separate move-to/line-to pieces, the way the graphs draw their
// curves, so that closing the path retraces only the last piece instead of adding a chord.
// Pieces are cut to an x range (the plot and a point beyond each edge): what lies further
// out is clipped anyway, and a piece thousands of pixels long costs the rasteriser dearly.
#pragma once

#include "app/graph/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace korvo::graph {

class LinePieces
{
public:
    LinePieces(Path& path, double minX, double maxX) : m_path(path), m_minX(minX), m_maxX(maxX) {}
    // Sets the vertex the next piece starts from.
    void start(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    // Appends a piece from the previous vertex to (x, y), which becomes the previous one.
    void to(double x, double y)
    {
        piece(m_x, m_y, x, y);
        start(x, y);
    }
    // Appends one piece from (x0, y0) to (x1, y1), cut to the x range.
    void piece(double x0, double y0, double x1, double y1)
    {
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            return;
        if ((x0 < m_minX && x1 < m_minX) || (x0 > m_maxX && x1 > m_maxX))
            return;
        if (x0 != x1) {
            const auto at = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
            const double cx0 = std::clamp(x0, m_minX, m_maxX);
            const double cx1 = std::clamp(x1, m_minX, m_maxX);
            if (cx0 != x0)
                y0 = at(cx0);
            if (cx1 != x1)
                y1 = at(cx1);
            x0 = cx0;
            x1 = cx1;
        }
        m_path.moveTo(x0, y0);
        m_path.lineTo(x1, y1);
    }

private:
    Path& m_path;
    double m_minX;
    double m_maxX;
    double m_x = NAN;
    double m_y = NAN;
};

} // namespace korvo::graph
