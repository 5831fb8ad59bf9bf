/*
 * Maps biquad slider positions to values and back by fixed log-linear formulas; each *Position
 * function inverts its *AtPosition partner up to truncation.
 */
#include "app/editor/model/BiquadScales.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace korvo::editor {

namespace {

// The position of a log scale; 0 for a value whose logarithm is not finite.
int logPosition(double v, double scaled)
{
    // The negated test also catches NaN; results past int range saturate instead of overflowing
    // the cast.
    if (!(v > 0.0) || !std::isfinite(v) || !std::isfinite(scaled))
        return 0;
    if (scaled >= double(INT_MAX))
        return INT_MAX;
    if (scaled <= double(INT_MIN))
        return INT_MIN;
    return int(scaled);
}

} // namespace

int freqPosition(double hz)
{
    // log10(20) ≈ 1.30103 puts 20 Hz at 0 and three decades at 3 / 0.0075 = 400; 1 kHz gives (3 −
    // 1.30103) / 0.0075 ≈ 226.5, truncated to 226.
    return logPosition(hz, (std::log10(hz) - 1.30103) / 0.0075);
}

double freqAtPosition(int pos)
{
    return std::pow(10.0, pos * 0.0075 + 1.30103);
}

int qPosition(double q)
{
    return logPosition(q, (std::log10(q) + 2.0) / 0.03);
}

double qAtPosition(int pos)
{
    return std::pow(10.0, pos * 0.03 - 2.0);
}

int gainPosition(double factor)
{
    // Factor to dB, plus 20, over 0.4 dB per step: factor 1 (0 dB) is 50, factor 10 (+20 dB) is
    // 100.
    return logPosition(factor, (20.0 * std::log10(factor) + 20.0) / 0.4);
}

double gainAtPosition(int pos)
{
    return std::pow(10.0, (pos * 0.4 - 20.0) / 20.0);
}

double gainDbAtPosition(int pos)
{
    // The same scale in dB: 50 is 0 dB and 100 is +20 dB, matching gainAtPosition.
    return (pos - 50) / 2.5;
}

std::string valueText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3lf", v);
    return buf;
}

} // namespace korvo::editor
