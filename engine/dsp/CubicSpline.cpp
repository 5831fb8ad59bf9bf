/*
 * Fits a cubic through points by solving a tridiagonal system for the slope at each knot. It then
 * stores two coefficients per segment, which EvalSpline adds to the linear interpolation between
 * the segment's ends. Fit keeps pointers to the caller's arrays, so Eval and EvalSpline read them
 * later. FitParametric fits x and y separately against running chord length and evaluates both at
 * evenly spaced parameters.
 */
#include "engine/dsp/CubicSpline.h"

#include <cmath>

TriDiagonalMatrixF::TriDiagonalMatrixF(int n_)
    : A(n_ > 0 ? n_ : 0), B(A.size()), C(A.size()), n(int(A.size()))
{
}

std::vector<float> TriDiagonalMatrixF::Solve(const float* d) const
{
    std::vector<float> cPrime(n), dPrime(n), x(n);
    if (n == 0) {
        return x;
    }
    // The forward sweep eliminates the sub-diagonal, leaving unit-diagonal rows with cPrime above
    // them; back substitution then solves from the last row upward.
    cPrime[0] = C[0] / B[0];
    dPrime[0] = d[0] / B[0];
    for (int i = 1; i < n; ++i) {
        const float denom = B[i] - cPrime[i - 1] * A[i];
        cPrime[i] = C[i] / denom;
        dPrime[i] = (d[i] - dPrime[i - 1] * A[i]) / denom;
    }
    x[n - 1] = dPrime[n - 1];
    for (int i = n - 2; i >= 0; --i) {
        x[i] = dPrime[i] - cPrime[i] * x[i + 1];
    }
    return x;
}

void CubicSpline::Fit(const float* x, const float* y, int count, float startSlope, float endSlope,
                      bool /*trace*/)
{
    xOrig = x;
    yOrig = y;
    n = count;
    lastIndex = 0;
    a.clear();
    b.clear();
    if (count < 2) {
        return;
    }

    TriDiagonalMatrixF m(n);
    std::vector<float> r(n);

    float dx1 = x[1] - x[0];
    float dy1 = y[1] - y[0];
    // A free end makes the first row the zero-curvature condition 2k0/dx + k1/dx = 3dy/dx²; a
    // given slope pins k0 to it directly.
    if (std::isnan(startSlope)) {
        m.C[0] = 1.0f / dx1;
        m.B[0] = 2.0f * m.C[0];
        r[0] = 3.0f * dy1 / (dx1 * dx1);
    } else {
        m.B[0] = 1.0f;
        m.C[0] = 0.0f;
        r[0] = startSlope;
    }

    // Each interior row makes the second derivatives of the two segments that meet at knot i
    // equal.
    for (int i = 1; i < n - 1; ++i) {
        dx1 = x[i] - x[i - 1];
        const float dx2 = x[i + 1] - x[i];
        m.A[i] = 1.0f / dx1;
        m.C[i] = 1.0f / dx2;
        m.B[i] = 2.0f * (m.A[i] + m.C[i]);
        dy1 = y[i] - y[i - 1];
        const float dy2 = y[i + 1] - y[i];
        r[i] = 3.0f * (dy2 / (dx2 * dx2) + dy1 / (dx1 * dx1));
    }

    dx1 = x[n - 1] - x[n - 2];
    dy1 = y[n - 1] - y[n - 2];
    if (std::isnan(endSlope)) {
        m.A[n - 1] = 1.0f / dx1;
        m.B[n - 1] = 2.0f * m.A[n - 1];
        r[n - 1] = 3.0f * (dy1 / (dx1 * dx1));
    } else {
        m.A[n - 1] = 0.0f;
        m.B[n - 1] = 1.0f;
        r[n - 1] = endSlope;
    }

    const std::vector<float> k = m.Solve(r.data());

    a.resize(n - 1);
    b.resize(n - 1);
    // For segment j, a and b are the end slopes' deviations from the chord, scaled by dx; both are
    // zero when the points lie on a straight line.
    for (int i = 1; i < n; ++i) {
        dx1 = x[i] - x[i - 1];
        dy1 = y[i] - y[i - 1];
        a[i - 1] = k[i - 1] * dx1 - dy1;
        b[i - 1] = -k[i] * dx1 + dy1;
    }
}

std::vector<float> CubicSpline::Eval(const float* x, int m, bool trace)
{
    std::vector<float> y(m > 0 ? m : 0, 0.0f);
    if (n < 2) {
        return y;
    }
    // The segment search restarts at 0 on each call and only moves forward, so x must increase.
    // Points past the last knot use the last segment, and points below the first knot use segment
    // 0.
    lastIndex = 0;
    for (int i = 0; i < m; ++i) {
        while (lastIndex < n - 2 && x[i] > xOrig[lastIndex + 1]) {
            ++lastIndex;
        }
        y[i] = EvalSpline(x[i], lastIndex, trace);
    }
    return y;
}

float CubicSpline::EvalSpline(float x, int j, bool /*trace*/) const
{
    const float dx = xOrig[j + 1] - xOrig[j];
    const float t = (x - xOrig[j]) / dx;
    return (1.0f - t) * yOrig[j] + t * yOrig[j + 1] +
           t * (1.0f - t) * (a[j] * (1.0f - t) + b[j] * t);
}

namespace {
// Scales a given end direction to unit length; a NaN pair stays NaN (free end).
void normalize(float& dx, float& dy)
{
    if (std::isnan(dx) || std::isnan(dy)) {
        dx = dy = CubicSpline::kNatural;
        return;
    }
    const float len = std::sqrt(dx * dx + dy * dy);
    // A direction of near-zero length is left unscaled.
    if (len > 2.22e-16f) {
        dx /= len;
        dy /= len;
    }
}
} // namespace

void CubicSpline::FitParametric(const float* x, const float* y, int n, int m,
                                std::vector<float>& xs, std::vector<float>& ys, float firstDx,
                                float firstDy, float lastDx, float lastDy)
{
    xs.assign(m > 0 ? m : 0, 0.0f);
    ys.assign(xs.size(), 0.0f);
    if (n < 2 || m < 1) {
        return;
    }

    std::vector<float> t(n);
    t[0] = 0.0f;
    for (int i = 1; i < n; ++i) {
        const float dx = x[i] - x[i - 1];
        const float dy = y[i] - y[i - 1];
        t[i] = t[i - 1] + std::sqrt(dx * dx + dy * dy);
    }

    // Example: the points (0,0), (3,4) and (3,8) give t = 0, 5, 9; with m = 4 the spacing is 3 and
    // u = 0, 3, 6, 9.
    const float spacing = m > 1 ? t[n - 1] / float(m - 1) : 0.0f;
    std::vector<float> u(m);
    u[0] = 0.0f;
    for (int k = 1; k < m; ++k) {
        u[k] = u[k - 1] + spacing;
    }

    normalize(firstDx, firstDy);
    normalize(lastDx, lastDy);

    CubicSpline xSpline;
    // The unit end directions, divided by the spacing, become the end slopes in t; a NaN pair
    // still selects a free end.
    xSpline.Fit(t.data(), x, n, firstDx / spacing, lastDx / spacing);
    xs = xSpline.Eval(u.data(), m);

    CubicSpline ySpline;
    ySpline.Fit(t.data(), y, n, firstDy / spacing, lastDy / spacing);
    ys = ySpline.Eval(u.data(), m);
}
