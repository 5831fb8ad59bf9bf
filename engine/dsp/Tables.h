// Constant lookup tables of the engines: the S-shaped truncation fade, the velocity gain
// curve, the equal-power pan gains, and the builder of a velocity-to-cutoff row.
#pragma once

#include <array>

namespace korvo::dsp {

namespace detail {
constexpr double roundTo9(double v)
{
    return double((long long)(v * 1e9 + 0.5)) / 1e9;
}
constexpr std::array<double, 256> makeTruncateTable()
{
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        t[i] = roundTo9(i <= 127 ? 1.0 - 2.0 * x * x : 2.0 * (1.0 - x) * (1.0 - x));
    }
    return t;
}
constexpr std::array<double, 128> makeVelocityCurve()
{
    std::array<double, 128> t{};
    for (int i = 0; i < 128; ++i) {
        t[i] = (i / 127.0) * (i / 127.0);
    }
    return t;
}
} // namespace detail

// Fade from 1.0 (entry 0) to 0.0 (entry 255): 1 - 2t^2 up to entry 127, then 2(1 - t)^2.
inline constexpr std::array<double, 256> gTruncateTbl = detail::makeTruncateTable();

// The fade gain at a fractional position: linear between neighbouring entries, 0 from 255 on.
inline double TruncateGain(double pos)
{
    if (!(pos < 255.0)) {
        return 0.0;
    }
    if (!(pos > 0.0)) {
        return gTruncateTbl[0];
    }
    const int i = int(pos);
    return gTruncateTbl[i] + (pos - i) * (gTruncateTbl[i + 1] - gTruncateTbl[i]);
}

// Gain of velocity 0..127: (v/127)^2.
inline constexpr std::array<double, 128> gVelocityCurve = detail::makeVelocityCurve();

// Equal-power pan gains over 0..100: cos and sin of (i/100) pi/2.
const std::array<double, 101>& PanCosTable();
const std::array<double, 101>& PanSinTable();

// Velocity-to-cutoff row of 128 offsets (Hz): velocities 0..40 add nothing; above, the offset
// grows exponentially from 1e-05 Hz to a top of 1e-05 (depth 0) .. 7000 Hz (depth 1), reached
// at velocity 127. The top is kept in single precision.
constexpr int kVelocityRowLength = 128;
constexpr int kVelocityRowFloor = 40;
constexpr double kVelocityRowMax = 7000.0;
constexpr double kVelocityRowMin = 1e-05;
void MakeVelocityCutoffRow(float* row, double velocityDepth);
// Entry `velocity` (0..127) of that row, without building the rest.
float VelocityCutoffOffset(double velocityDepth, int velocity);

} // namespace korvo::dsp
