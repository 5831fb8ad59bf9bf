#include "engine/dsp/MetallicSquares.h"

#include <cmath>

namespace korvo::dsp {

double MetallicSquares::LogSpacedFrequency(double low, double high, int k, int n, bool floatLog)
{
    if (n < 2) {
        return low;
    }
    const double t = double(k) / double(n - 1);
    if (floatLog) {
        const float l = std::log10(float(high / low));
        return low * std::pow(10.0, double(l) * t);
    }
    return low * std::pow(high / low, t);
}

} // namespace korvo::dsp
