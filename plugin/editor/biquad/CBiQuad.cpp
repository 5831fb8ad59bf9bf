/*
 * Computes a stage's biquad coefficients with the bilinear transform at a fixed 44100 Hz, and
 * evaluates its magnitude from them. magnitude reads only mType and mCoef, so it shows whatever
 * the last changeParam left; changeParam must run again after each change to the stage.
 */
#include "plugin/editor/biquad/CBiQuad.h"

#include <cmath>

namespace korvo::plg {

namespace {
constexpr double kRate = 44100.0;
}

void CBiQuad::changeParam()
{
    if (mParam == nullptr)
        return;
    mType = mParam->mType;
    const double f = mParam->mFreq;
    const double q = mParam->mQual;
    // dB to linear amplitude, rounded through float; 0 dB gives v = 1.
    const double v = double(float(std::pow(10.0, double(mParam->mGain) / 20.0)));
    const double k = std::tan(juce::MathConstants<double>::pi * f / kRate);
    mK = k;
    const double k2 = k * k;
    const double d = 1.0 + k / q + k2;
    double* c = mCoef;
    switch (mType) {
    case 0:
        // c0..c2 weight z^0..z^-2 in the numerator, and c3, c4 weight z^-1, z^-2 in the
        // denominator, whose z^0 term is 1. Example: f = 11025 Hz and q = 1 give k = 1, d = 3,
        // coefficients {1/3, 2/3, 1/3, 0, 1/3}, and magnitude 1 at 11025 Hz.
        c[0] = k2 / d, c[1] = 2.0 * k2 / d, c[2] = k2 / d;
        c[3] = 2.0 * (k2 - 1.0) / d, c[4] = (1.0 - k / q + k2) / d;
        break;
    case 1:
        c[0] = 1.0 / d, c[1] = -2.0 / d, c[2] = 1.0 / d;
        c[3] = 2.0 * (k2 - 1.0) / d, c[4] = (1.0 - k / q + k2) / d;
        break;
    case 2:
        // The numerator's zeros lie on the unit circle at f itself, so this curve reaches zero
        // there.
        c[0] = c[2] = (1.0 + k2) / d;
        c[1] = c[3] = 2.0 * (k2 - 1.0) / d;
        c[4] = 2.0 * (1.0 + k2) / d - 1.0;
        break;
    case 3:
        c[0] = (k / q) / d, c[1] = 0.0, c[2] = -(k / q) / d;
        c[3] = 2.0 * (k2 - 1.0) / d, c[4] = (1.0 - k / q + k2) / d;
        break;
    case 4:
        // At v = 1 both branches make the numerator equal to the denominator, which gives a flat
        // curve.
        if (v >= 1.0) {
            c[0] = (1.0 + v * k / q + k2) / d, c[1] = 2.0 * (k2 - 1.0) / d;
            c[2] = (1.0 - v * k / q + k2) / d, c[3] = 2.0 * (k2 - 1.0) / d;
            c[4] = (1.0 - k / q + k2) / d;
        } else {
            const double e = 1.0 + k / (v * q) + k2;
            c[0] = d / e, c[1] = 2.0 * (k2 - 1.0) / e, c[2] = (1.0 - k / q + k2) / e;
            c[3] = 2.0 * (k2 - 1.0) / e, c[4] = (1.0 - k / (v * q) + k2) / e;
        }
        break;
    case 5:
        // First order: c0 and c1 weight z^0 and z^-1 in the numerator, and c2 weights z^-1 in the
        // denominator. For v above 1, DC stays at 1 and Nyquist gets v; case 6 does the reverse.
        if (v > 1.0) {
            c[0] = v * (1.0 + k) / (1.0 + v * k), c[1] = v * (k - 1.0) / (1.0 + v * k);
            c[2] = (v * k - 1.0) / (1.0 + v * k);
        } else {
            c[0] = (k + v) / (1.0 + k), c[1] = (k - v) / (1.0 + k), c[2] = (k - 1.0) / (1.0 + k);
        }
        break;
    case 6:
        if (v >= 1.0) {
            const double ff = 1.0 + k / v;
            c[0] = (1.0 + k) / ff, c[1] = (k - 1.0) / ff, c[2] = (k / v - 1.0) / ff;
        } else {
            c[0] = (1.0 + v * k) / (1.0 + k), c[1] = (v * k - 1.0) / (1.0 + k);
            c[2] = (k - 1.0) / (1.0 + k);
        }
        break;
    default:
        break;
    }
}

double CBiQuad::magnitude(double f) const
{
    const double w = 2.0 * juce::MathConstants<double>::pi * f / kRate;
    const double* c = mCoef;
    if (mType >= 0 && mType <= 4) {
        // Numerator and denominator are taken times z^2 (z = e^jw), which leaves |H| unchanged.
        const double nr = c[0] * std::cos(2.0 * w) + c[1] * std::cos(w) + c[2];
        const double ni = c[0] * std::sin(2.0 * w) + c[1] * std::sin(w);
        const double dr = std::cos(2.0 * w) + c[3] * std::cos(w) + c[4];
        const double di = std::sin(2.0 * w) + c[3] * std::sin(w);
        return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    }
    if (mType == 5 || mType == 6) {
        const double nr = c[0] * std::cos(w) + c[1];
        const double ni = c[0] * std::sin(w);
        const double dr = std::cos(w) + c[2];
        const double di = std::sin(w);
        return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    }
    return 1.0;
}

} // namespace korvo::plg
