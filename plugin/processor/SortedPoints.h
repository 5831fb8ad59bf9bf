// Sorted insertion of envelope and curve points: after every point of the same x, so points
// read back in the order they were saved keep that order, however many share one x.
#pragma once

namespace korvo::plg {

// Inserts point into the ascending run points[from ..] at its place after the points of an
// equal or smaller x; returns its index. Points before `from` are not looked at.
template <class Points, class Point>
int insertAfterSameX(Points& points, const Point& point, int from)
{
    int low = from;
    int high = points.size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (point.x < points.getReference(mid).x)
            high = mid;
        else
            low = mid + 1;
    }
    points.insert(low, point);
    return low;
}

} // namespace korvo::plg
