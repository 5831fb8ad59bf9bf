// Natural cubic spline fitting in single precision, plain or parametric by chord length.
// The wave shaper of both products and the wave-shape editors draw their curves with it.
#pragma once

#include <limits>
#include <vector>

// A tridiagonal system: A is the sub-diagonal, B the main one, C the super-diagonal.
class TriDiagonalMatrixF
{
public:
    explicit TriDiagonalMatrixF(int n);

    int N() const { return n; }
    // Thomas algorithm; d holds N() right-hand sides.
    std::vector<float> Solve(const float* d) const;

    std::vector<float> A;
    std::vector<float> B;
    std::vector<float> C;

private:
    int n;
};

class CubicSpline
{
public:
    static constexpr float kNatural = std::numeric_limits<float>::quiet_NaN();

    // Fits y(x) through n points; x must increase. A NaN slope selects a free end (zero
    // curvature). The arrays are borrowed: they must outlive the evaluations.
    void Fit(const float* x, const float* y, int n, float startSlope = kNatural,
             float endSlope = kNatural, bool trace = false);

    // The fitted spline at m increasing abscissas.
    std::vector<float> Eval(const float* x, int m, bool trace = false);

    // The spline of segment j at x.
    float EvalSpline(float x, int j, bool trace = false) const;

    // A curve through n points in the order given, parametrised by the running chord length;
    // m output points equally spaced in that parameter, so the first and last output points lie
    // on the first and last input points. Given end directions are scaled to unit length.
    static void FitParametric(const float* x, const float* y, int n, int m, std::vector<float>& xs,
                              std::vector<float>& ys, float firstDx = kNatural,
                              float firstDy = kNatural, float lastDx = kNatural,
                              float lastDy = kNatural);

private:
    std::vector<float> a;
    std::vector<float> b;
    const float* xOrig = nullptr;
    const float* yOrig = nullptr;
    int n = 0;
    int lastIndex = 0;
};
