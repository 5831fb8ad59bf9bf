/*
 * Builds one of four line forms through two points, chosen by whether each axis is linear or
 * logarithmic, and binds the matching evaluator so Func dispatches through a member pointer.
 * IsValid tests an x against the breakpoints' truncated abscissas, while the fits use the exact
 * doubles.
 */
#include "engine/dsp/GraphLineEquation.h"

#include <cmath>

namespace {
// Stand-in for non-positive values on a logarithmic y axis.
constexpr double kNearZero = 1e-05;
} // namespace

GraphLineEquation::GraphLineEquation(AxisType x, AxisType y, double x1_, double y1_, double x2_,
                                     double y2_)
    : x1(static_cast<int>(x1_)), x2(static_cast<int>(x2_)), m_xAxis(x), m_yAxis(y)
{
    // Log-log is the power law y = intercept · x^slope, fitted through both points, so all four
    // coordinates must be positive.
    if (x == XLog && y == YLog) {
        slope = std::log10(y2_ / y1_) / std::log10(x2_ / x1_);
        intercept = y1_ / std::pow(x1_, slope);
        m_func = &GraphLineEquation::getXLogYLog;
    } else if (x == XLin && y == YLog) {
        if (y1_ <= 0.0)
            y1_ = kNearZero;
        if (y2_ <= 0.0)
            y2_ = kNearZero;
        slope = (std::log10(y2_) - std::log10(y1_)) / (x2_ - x1_);
        intercept = std::log10(y1_) - slope * x1_;
        m_func = &GraphLineEquation::getXLinYLog;
    } else if (x == XLog && y == YLin) {
        slope = (y2_ - y1_) / (std::log10(x2_) - std::log10(x1_));
        intercept = y1_ - slope * std::log10(x1_);
        m_func = &GraphLineEquation::getXLogYLin;
    } else if (x == XLin && y == YLin) {
        slope = (y2_ - y1_) / (x2_ - x1_);
        // Example: (0, 0) and (10, 5) give slope 0.5 and intercept (0·10 − 0·5)/10 = 0.
        intercept = (y1_ * x2_ - x1_ * y2_) / (x2_ - x1_);
        m_func = &GraphLineEquation::getXLinYLin;
    }
}

double GraphLineEquation::Func(double x) const
{
    // An axis pair none of the branches match, such as YLog passed for x, leaves m_func null.
    return m_func ? (this->*m_func)(x) : 0.0;
}

bool GraphLineEquation::IsValid(int x) const
{
    return x1 <= x && x < x2;
}

double GraphLineEquation::getXLogYLog(double x) const
{
    return intercept * std::pow(x, slope);
}

double GraphLineEquation::getXLinYLog(double x) const
{
    return std::pow(10.0, slope * x + intercept);
}

double GraphLineEquation::getXLogYLin(double x) const
{
    return slope * std::log10(x) + intercept;
}

double GraphLineEquation::getXLinYLin(double x) const
{
    return slope * x + intercept;
}
