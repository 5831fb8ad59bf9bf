/*
 * Turns type, frequency, Q and gain into the five coefficients that Filtering uses, and evaluates
 * the resulting magnitude response. SetParam and SetSamplerate store their value and then
 * recompute. The header's SetFreq, SetGain and SetQ only store, so CalcParam must be called after
 * them before the change is heard.
 */
#include "engine/dsp/Biquad.h"

#include <cmath>
#include <complex>

namespace korvo::dsp {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;
} // namespace

void Biquad::SetParam(int t, double f, double qValue, double g)
{
    type = t;
    freq = f;
    q = qValue;
    gain = g;
    CalcParam();
}

void Biquad::SetSamplerate(double sr)
{
    sampleRate = sr;
    CalcParam();
}

void Biquad::CalcParam()
{
    double f = freq;
    const double fMax = kMaxFreqRatio * sampleRate;
    // Written as a negation so that NaN, which fails every comparison, also falls back to
    // kMinFreq.
    if (!(f > 0.0)) {
        f = kMinFreq;
    } else if (f > fMax) {
        f = fMax;
    }
    // Q divides K in every type except the shelves, so a zero or negative Q would divide by zero
    // or flip the response.
    const double Q = q >= kMinQ ? q : kMinQ;
    const double V = gain >= 0.0 ? gain : 0.0;

    // Bilinear prewarp. Capping f at 0.499 x rate keeps the argument below pi/2, where tan
    // diverges. Example: 1000 Hz at 44100 Hz gives tan(0.0712), about 0.0714.
    const double K = std::tan(kPi * f / sampleRate);
    const double K2 = K * K;

    switch (type) {
    case LowPass: {
        // n scales the denominator's leading term to 1. b1 and b2 keep the sign that Filtering
        // subtracts.
        const double n = 1.0 / (1.0 + K / Q + K2);
        a0 = K2 * n;
        a1 = 2.0 * a0;
        a2 = a0;
        b1 = 2.0 * (K2 - 1.0) * n;
        b2 = (1.0 - K / Q + K2) * n;
        break;
    }
    case HighPass: {
        const double n = 1.0 / (1.0 + K / Q + K2);
        a0 = n;
        a1 = -2.0 * n;
        a2 = n;
        b1 = 2.0 * (K2 - 1.0) * n;
        b2 = (1.0 - K / Q + K2) * n;
        break;
    }
    case Notch: {
        const double n = 1.0 / (1.0 + K / Q + K2);
        a0 = (1.0 + K2) * n;
        a1 = 2.0 * (K2 - 1.0) * n;
        a2 = a0;
        b1 = a1;
        b2 = (1.0 - K / Q + K2) * n;
        break;
    }
    case BandPass: {
        const double n = 1.0 / (1.0 + K / Q + K2);
        a0 = K / Q * n;
        a1 = 0.0;
        a2 = -a0;
        b1 = 2.0 * (K2 - 1.0) * n;
        b2 = (1.0 - K / Q + K2) * n;
        break;
    }
    case Peaking: {
        const double n = 1.0 / (1.0 + K / Q + K2);
        a0 = (1.0 + V * K / Q + K2) * n;
        a1 = 2.0 * (K2 - 1.0) * n;
        a2 = (1.0 - V * K / Q + K2) * n;
        b1 = a1;
        b2 = (1.0 - K / Q + K2) * n;
        break;
    }
    case ShelfHigh: {
        const double n = 1.0 / (1.0 + kSqrt2 * K + K2);
        // With V = 1, s is sqrt 2 and the numerator equals the denominator, so the shelf is flat.
        const double s = std::sqrt(2.0 * V);
        a0 = (V + s * K + K2) * n;
        a1 = 2.0 * (K2 - V) * n;
        a2 = (V - s * K + K2) * n;
        b1 = 2.0 * (K2 - 1.0) * n;
        b2 = (1.0 - kSqrt2 * K + K2) * n;
        break;
    }
    case ShelfLow: {
        const double n = 1.0 / (1.0 + kSqrt2 * K + K2);
        const double s = std::sqrt(2.0 * V);
        a0 = (1.0 + s * K + V * K2) * n;
        a1 = 2.0 * (V * K2 - 1.0) * n;
        a2 = (1.0 - s * K + V * K2) * n;
        b1 = 2.0 * (K2 - 1.0) * n;
        b2 = (1.0 - kSqrt2 * K + K2) * n;
        break;
    }
    default:
        break; // unknown types keep the coefficients they had
    }
}

double Biquad::FreqResponse(double f) const
{
    // Evaluates the transfer function on the unit circle, z = e^jw, as (a0 z^2 + a1 z + a2) / (z^2
    // + b1 z + b2). For types 0..3 the gain is applied afterwards, as in Filtering.
    const double w = 2.0 * kPi * f / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, w);
    const std::complex<double> z2 = std::polar(1.0, 2.0 * w);
    const double num = std::abs(a0 * z2 + a1 * z1 + a2);
    const double den = std::abs(z2 + b1 * z1 + b2);
    const double mag = num / den;
    return scalesOutput() ? mag * gain : mag;
}

} // namespace korvo::dsp
