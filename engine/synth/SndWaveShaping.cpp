#include "engine/synth/SndWaveShaping.h"

#include "engine/dsp/CubicSpline.h"
#include "engine/model/PartialParam.h"

#include <climits>
#include <cmath>

int gWaveShapingWidth = 265;
int gWaveShapingHeight = 265;

namespace {
// Truncation toward zero that saturates instead of overflowing (curve values from files are
// unchecked).
int toPixel(double v)
{
    if (!(v > double(INT_MIN))) {
        return v != v ? 0 : INT_MIN;
    }
    return v < double(INT_MAX) ? int(v) : INT_MAX;
}
} // namespace

bool AddSplineKnot(std::vector<float>& xs, std::vector<float>& ys, int x, int y)
{
    if (!xs.empty() && xs.back() == float(x) && ys.back() == float(y)) {
        return false;
    }
    xs.push_back(float(x));
    ys.push_back(float(y));
    return true;
}

SndWaveShaping::SndWaveShaping()
    : width(gWaveShapingWidth < 1 ? 1 : gWaveShapingWidth),
      height(gWaveShapingHeight < 1 ? 1 : gWaveShapingHeight)
{
}

int SndWaveShaping::ValueToPixelX(double x) const
{
    return toPixel(width * (x + 1.0) * 0.5);
}

int SndWaveShaping::ValueToPixelY(double y) const
{
    return toPixel(height * (1.0 - y) * 0.5);
}

void SndWaveShaping::Start()
{
    Init();
    CalcSpline();
}

void SndWaveShaping::Init()
{
    tableX.assign(kTableSize, 0.0f);
    tableY.assign(kTableSize, 0.0f);
}

void SndWaveShaping::CalcSpline()
{
    if (!m_param) {
        return;
    }
    auto& points = m_param->m_controlPoints.list;

    // Project onto the canvas; a point on the last knot's pixel is left out of the fit.
    std::vector<float> px, py;
    px.reserve(points.size());
    py.reserve(points.size());
    for (auto& p : points) {
        const int x = ValueToPixelX(p->valueXWS());
        const int y = ValueToPixelY(p->valueY());
        p->pointX(x);
        p->pointY(y);
        AddSplineKnot(px, py, x, y);
    }
    const int n = int(px.size());
    if (n < 2) {
        return;
    }

    std::vector<float> splineX, splineY;
    CubicSpline::FitParametric(px.data(), py.data(), n, kSplinePoints, splineX, splineY);

    for (int i = 0; i < kSplinePoints; ++i) {
        tableX[i] = splineX[i] / float(width) * 2.0f - 1.0f;
        tableY[i] = 1.0f - splineY[i] / float(height) * 2.0f;
    }
    tableX[kSplinePoints] = 1.0f;
    tableY[kSplinePoints] = tableY[kSplinePoints - 1];

    // x_j rises with j, so every index skipped for x_j (tableX[k] <= x_j) is skipped for the
    // later ones too: the search for the first tableX[k] above x_j resumes where it stopped.
    int k = 0;
    for (int j = 0; j < kSplinePoints; ++j) {
        const double xj = -1.0 + 0.02 * j;
        while (k < kSplinePoints && !(xj < tableX[k])) {
            ++k;
        }
        double g = 0.0;
        if (k == 0) {
            g = tableY[0];
        } else {
            const double p = tableX[k - 1];
            const double q = tableX[k];
            const double d = p == q ? double(k - 1) : (k - 1) + (xj - p) / (q - p);
            // A fit that broke down (chord lengths lost to float rounding give a zero step in
            // the parameter) leaves non-finite abscissas: such a position shapes to 0.
            if (d >= 0.0 && d <= double(kSplinePoints)) {
                const int i0 = int(d);
                const int i1 = i0 + 1 < kTableSize ? i0 + 1 : i0;
                g = tableY[i0] + (d - i0) * (tableY[i1] - tableY[i0]);
            }
        }
        if (g != g) {
            g = 0.0;
        } else if (g > 1.0) {
            g = 1.0;
        } else if (g < -1.0) {
            g = -1.0;
        }
        if (1.0 - g < 1e-05) {
            g = 1.0;
        }
        convert[j] = g;
    }
    convert[kSplinePoints] = 1.0;
}
