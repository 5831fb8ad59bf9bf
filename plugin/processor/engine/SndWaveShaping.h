// Wave-shape transfer curve of a partial: a parametric spline through the curve's points in
// value space, sampled into a 101-entry table over -1..1 and interpolated per sample.
#pragma once

#include "plugin/processor/engine/SndParam.h"

#include <cmath>
#include <vector>

namespace korvo::plg {

class SndWaveShaping
{
public:
    static constexpr int kSplinePoints = 100;
    static constexpr int kTableSize = 101;

    // Binds the curve copy (owned by the caller).
    void SetParam(const std::vector<SndShapePoint>* points) { m_points = points; }
    // Fits the spline and fills the table; with fewer than two distinct points the table
    // keeps its contents.
    void MakeConvertTable();

    // A table fitted before and the points it was fitted from.
    struct Fitted
    {
        bool valid = false;
        std::vector<SndShapePoint> points;
        double table[kTableSize] = {};
    };
    // Clears the table and fits it as MakeConvertTable does, or takes it from `memo` when that
    // was fitted from the same points, bit for bit; a new fit is left in `memo`.
    void MakeConvertTable(Fitted& memo);

    // The points the spline is fitted through, from a curve's stored (x, y) points in list
    // order: coordinates limited to -1..1 (NaN as -1), and a point dropped when its chord
    // adds nothing to the running length, since a zero interval makes the fit's samples
    // not finite. The wave-shape editor plots the same points, so it shows what is heard.
    template <typename Points>
    static void FitPoints(const Points& points, std::vector<float>& xs, std::vector<float>& ys)
    {
        xs.clear();
        ys.clear();
        float t = 0.0f; // running chord length, as the fit sums it
        for (const auto& p : points) {
            const float x = curveCoord(p.x);
            const float y = curveCoord(p.y);
            if (!xs.empty()) {
                const float dx = x - xs.back();
                const float dy = y - ys.back();
                const float next = t + std::sqrt(dx * dx + dy * dy);
                if (!(next > t))
                    continue;
                t = next;
            }
            xs.push_back(x);
            ys.push_back(y);
        }
    }

    double Convert(double x) const
    {
        if (x >= 1.0)
            return 1.0;
        if (x <= -1.0)
            return -1.0;
        if (!(x == x)) // NaN: nothing to look up
            return 0.0;
        const double t = (x + 1.0) * 50.0;
        const int k = int(t);
        if (k > 99)
            return 1.0;
        return m_table[k] + (t - k) * (m_table[k + 1] - m_table[k]);
    }

    const double* Table() const { return m_table; }

private:
    // The curve lives in -1..1; a stored value outside it (or not finite) cannot be drawn
    // and would overflow the chord lengths of the fit.
    static float curveCoord(float v)
    {
        if (!(v > -1.0f)) // NaN too
            return -1.0f;
        return v < 1.0f ? v : 1.0f;
    }

    const std::vector<SndShapePoint>* m_points = nullptr;
    float m_x[kTableSize] = {};
    float m_y[kTableSize] = {};
    double m_table[kTableSize] = {};
};

} // namespace korvo::plg
