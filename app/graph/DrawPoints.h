// One line piece of a grid, gathered by the axis functions and appended to a path later,
// so that each style of line is stroked as one path.
#pragma once

#include "app/graph/GraphicsContext.h"

class DrawPoints
{
public:
    DrawPoints(double x0, double y0, double x1, double y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}

    // Appends a move-to (x0, y0) and a line-to (x1, y1); sets no colour.
    void drawLine(korvo::graph::Path& path) const
    {
        path.moveTo(x0, y0);
        path.lineTo(x1, y1);
    }

    double x0;
    double y0;
    double x1;
    double y1;
};
