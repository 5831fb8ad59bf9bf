/*
 * Builds the 101-entry table that Convert interpolates. The bound points go through FitPoints, a
 * parametric spline is sampled into 100 (x, y) pairs, and entry j, at input -1 + 0.02j,
 * interpolates y from the first sample right of that input. The memo overload reuses an earlier
 * table for identical points.
 */
#include "plugin/processor/engine/SndWaveShaping.h"

#include "engine/dsp/CubicSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvo::plg {

void SndWaveShaping::MakeConvertTable()
{
    if (m_points == nullptr)
        return;
    std::vector<float> xs;
    std::vector<float> ys;
    FitPoints(*m_points, xs, ys);
    if (xs.size() < 2)
        return;

    std::vector<float> sx;
    std::vector<float> sy;
    CubicSpline::FitParametric(xs.data(), ys.data(), int(xs.size()), kSplinePoints, sx, sy);
    for (int i = 0; i < kSplinePoints; ++i) {
        m_x[i] = sx[size_t(i)];
        m_y[i] = sy[size_t(i)];
    }
    // A closing sample at x = 1 lets inputs past the spline's last x interpolate flat at its last
    // y.
    m_x[kSplinePoints] = 1.0f;
    m_y[kSplinePoints] = m_y[kSplinePoints - 1];

    for (int j = 0; j < kTableSize; ++j) {
        const double a = -1.0 + 0.02 * j;
        int k = 0;
        while (k < kSplinePoints && !(a < m_x[k]))
            ++k;
        double y;
        if (k == 0) {
            // Left of the curve's first point.
            y = m_y[0];
        } else {
            const double p = m_x[k - 1];
            const double q = m_x[k];
            // Fractional sample index: a = 0 between m_x[k-1] = -0.01 and m_x[k] = 0.01 gives d =
            // k - 0.5, halfway between their y values.
            const double d = p == q ? k - 1 : (k - 1) + (a - p) / (q - p);
            // Only a = 1 can reach d = 100; that entry is set to 1 below.
            if (!(d < kSplinePoints))
                break;
            const int i = int(d);
            y = m_y[i] + (d - i) * (double(m_y[i + 1]) - m_y[i]);
        }
        if (y > 1.0)
            y = 1.0;
        if (y < -1.0)
            y = -1.0;
        if (1.0 - y < 1e-5)
            y = 1.0;
        m_table[j] = y;
    }
    m_table[kTableSize - 1] = 1.0;
}

void SndWaveShaping::MakeConvertTable(Fitted& memo)
{
    if (m_points == nullptr)
        return;
    const std::vector<SndShapePoint>& points = *m_points;
    if (memo.valid && memo.points.size() == points.size() &&
        (points.empty() || std::memcmp(memo.points.data(), points.data(),
                                       points.size() * sizeof(SndShapePoint)) == 0)) {
        std::copy(std::begin(memo.table), std::end(memo.table), m_table);
        return;
    }
    // Cleared so that a curve too short to fit leaves zeros, not the previous curve's table.
    std::fill(std::begin(m_table), std::end(m_table), 0.0);
    MakeConvertTable();
    memo.points = points;
    std::copy(std::begin(m_table), std::end(m_table), memo.table);
    memo.valid = true;
}

} // namespace korvo::plg
