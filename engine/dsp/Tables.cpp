#include "engine/dsp/Tables.h"

#include <cmath>

namespace korvo::dsp {

namespace {
constexpr double kHalfPi = 1.57079632679489661923;

std::array<double, 101> makePan(bool sine)
{
    std::array<double, 101> t{};
    for (int i = 0; i <= 100; ++i) {
        const double a = i / 100.0 * kHalfPi;
        t[i] = sine ? std::sin(a) : std::cos(a);
    }
    return t;
}
} // namespace

const std::array<double, 101>& PanCosTable()
{
    static const std::array<double, 101> t = makePan(false);
    return t;
}

const std::array<double, 101>& PanSinTable()
{
    static const std::array<double, 101> t = makePan(true);
    return t;
}

namespace {
// The row's top on a logarithmic scale from 1e-05 Hz (depth 0) to 7000 Hz (depth 1); a top of
// 0 or less counts as the floor, as on every logarithmic axis of the engine.
double velocityRowTop(double velocityDepth)
{
    double top =
        float(kVelocityRowMin * std::pow(kVelocityRowMax / kVelocityRowMin, velocityDepth));
    if (!(top > 0.0)) {
        top = kVelocityRowMin;
    }
    return top;
}

float velocityRowEntry(double top, int v)
{
    if (v <= kVelocityRowFloor) {
        return 0.0f;
    }
    const int span = kVelocityRowLength - 1 - kVelocityRowFloor; // 87
    double e =
        kVelocityRowMin * std::pow(top / kVelocityRowMin, double(v - kVelocityRowFloor) / span);
    if (!(e <= kVelocityRowMax)) {
        e = kVelocityRowMax;
    }
    return float(e);
}
} // namespace

void MakeVelocityCutoffRow(float* row, double velocityDepth)
{
    const double top = velocityRowTop(velocityDepth);
    for (int v = 0; v < kVelocityRowLength; ++v) {
        row[v] = velocityRowEntry(top, v);
    }
}

float VelocityCutoffOffset(double velocityDepth, int velocity)
{
    return velocityRowEntry(velocityRowTop(velocityDepth), velocity);
}

} // namespace korvo::dsp
