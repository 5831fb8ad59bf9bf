// Wave-shape transfer curve of a partial: a parametric spline through the curve's points in
// value space, sampled into a 101-entry table over -1..1 and interpolated per sample.
#pragma once

#include "plugin/processor/engine/SndParam.h"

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
    const std::vector<SndShapePoint>* m_points = nullptr;
    float m_x[kTableSize] = {};
    float m_y[kTableSize] = {};
    double m_table[kTableSize] = {};
};

} // namespace korvo::plg
