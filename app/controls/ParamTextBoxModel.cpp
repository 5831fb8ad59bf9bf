/*
 * Keeps a value box's raw value as a whole number of coefficient steps inside mMin..mMax. Drag,
 * wheel and stepper input compute a clamped integer raw value, multiply it by mCoef and pass it to
 * setValue, which divides it again and snaps it. The cutoff kind instead holds Hz and a bar
 * height, linked by calcFreq and calcBar. getStringValue, drawnText and bar all read the same raw
 * value.
 */
#include "app/controls/ParamTextBoxModel.h"

#include "app/controls/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvo::controls {

namespace {

// The integer part, toward zero, kept inside int.
int truncated(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Raw values are whole steps: r x coefficient / coefficient in single precision can land a
// hair below the step (15 x 0.01 / 0.01 gives 14.999999), and the next one-point drag would
// then truncate back to 15 for ever. Rounding errors that small are taken as the step.
float snapped(float r)
{
    const float whole = std::round(r);
    // The tolerance grows with the value above 1: for a raw value of 1000 it is 0.01.
    return std::fabs(r - whole) <= 1e-5f * std::max(1.0f, std::fabs(whole)) ? whole : r;
}

int clampInt(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

} // namespace

ParamTextBoxModel::ParamTextBoxModel(ParamTextBoxKind kind) : m_kind(kind) {}

void ParamTextBoxModel::setRange(int min, int max, float coef, const std::string& format,
                                 double boxWidth, double boxHeight)
{
    mMin = min;
    mMax = max;
    mCoef = coef;
    mFormat = format;
    mValue = static_cast<float>(min);
    m_stepperValue = min;
    if (m_kind == ParamTextBoxKind::Cutoff) {
        mBarVal = 0.0;
        mSizeWidth = boxWidth;
        mSizeHeight = boxHeight;
    }
}

bool ParamTextBoxModel::setValueBase(float value)
{
    const float r = snapped(value / mCoef);
    // NaN is rejected too, since every comparison with it is false. An unchanged value returns
    // false, so no change is signalled.
    if (!(static_cast<float>(mMin) <= r && r <= static_cast<float>(mMax)) || r == mValue)
        return false;
    mValue = r;
    return true;
}

bool ParamTextBoxModel::setValue(float value)
{
    switch (m_kind) {
    case ParamTextBoxKind::Cutoff:
        // Hz as given, not divided by the coefficient.
        if (!(static_cast<float>(mMin) <= value && value <= static_cast<float>(mMax)) ||
            value == mValue)
            return false;
        mValue = value;
        mBarVal = calcBar(value) * mSizeHeight;
        return true;
    case ParamTextBoxKind::Stepper: {
        const bool changed = setValueBase(value);
        // This runs even when setValueBase refused, so the stepper's integer always follows the
        // raw value actually held.
        m_stepperValue = truncated(mValue);
        return changed;
    }
    default:
        return setValueBase(value);
    }
}

std::string ParamTextBoxModel::getStringValue() const
{
    switch (m_kind) {
    case ParamTextBoxKind::Bipolar:
    case ParamTextBoxKind::Stepper:
    case ParamTextBoxKind::Cutoff:
        // These kinds print the scaled value truncated toward zero: raw 157 at coefficient 0.01
        // prints as 1.
        return formatNumber(mFormat, truncated(mValue * mCoef));
    default:
        return formatNumber(mFormat, static_cast<double>(mValue * mCoef));
    }
}

std::string ParamTextBoxModel::drawnText() const
{
    if (m_kind != ParamTextBoxKind::Pan)
        return getStringValue();
    // Formed in single precision and truncated: raw 25 at 0.01 gives 25, not 24.
    const int p = truncated(getValue() * 100.0f);
    char text[32];
    // Values of p: 0 gives "L50", 25 gives "L25", 50 gives "CENT", and 75 gives "25R".
    if (p <= 49)
        std::snprintf(text, sizeof text, "L%02d", 50 - p);
    else if (p == 50)
        std::snprintf(text, sizeof text, "CENT");
    else
        std::snprintf(text, sizeof text, "%02dR", p - 50);
    return text;
}

void ParamTextBoxModel::drag(double dx, double dy)
{
    switch (m_kind) {
    case ParamTextBoxKind::Cutoff: {
        // Dragging up (negative dy) raises the bar. The bar and the Hz value are set directly
        // here, without setValue and its mMin/mMax check.
        const float bar = static_cast<float>(mBarVal - dy);
        mBarVal = std::clamp(static_cast<double>(bar), 0.0, std::max(0.0, mSizeHeight));
        if (mSizeHeight > 0.0)
            mValue = calcFreq(static_cast<float>(mBarVal / mSizeHeight));
        return;
    }
    case ParamTextBoxKind::Pan: {
        // Pan follows horizontal movement, the other kinds vertical. For example, raw 40 with dy
        // -3.2 gives truncated(43.2) = 43.
        const int r = clampInt(truncated(mValue + dx), mMin, mMax);
        setValue(static_cast<float>(r) * mCoef);
        return;
    }
    default: {
        const int r = clampInt(truncated(mValue - dy), mMin, mMax);
        setValue(static_cast<float>(r) * mCoef);
        return;
    }
    }
}

void ParamTextBoxModel::wheel(double scrollingDeltaY)
{
    // One notch (1.0) moves 10 raw steps, and turning the wheel away from the user lowers the
    // value. A delta under 0.1 truncates to no movement.
    const int s = truncated(10.0 * scrollingDeltaY);
    const int r = clampInt(truncated(static_cast<double>(mValue) - s), mMin, mMax);
    setValue(static_cast<float>(r) * mCoef);
}

bool ParamTextBoxModel::stepperClick(int direction)
{
    // The counter moves and is clamped first. If the raw value already equals it, false is
    // returned although the counter moved.
    m_stepperValue = clampInt(m_stepperValue + (direction > 0 ? 1 : -1), mMin, mMax);
    if (static_cast<float>(m_stepperValue) == mValue)
        return false;
    setValueBase(static_cast<float>(m_stepperValue));
    return true;
}

double ParamTextBoxModel::fraction() const
{
    // A zero-width range gives 0 instead of dividing by zero.
    if (mMax == mMin)
        return 0.0;
    return (static_cast<double>(mValue) - mMin) / (static_cast<double>(mMax) - mMin);
}

BoxRect ParamTextBoxModel::bar(double w, double h)
{
    switch (m_kind) {
    case ParamTextBoxKind::Bipolar: {
        // t spans -1..1 around the middle line: fraction 0.75 gives t 0.5, a bar from h/2 up by
        // h/4.
        const double t = 2.0 * fraction() - 1.0;
        if (t >= 0.0)
            return {0.0, h / 2.0, w, t * h / 2.0};
        return {0.0, h / 2.0 + t * h / 2.0, w, -t * h / 2.0};
    }
    case ParamTextBoxKind::Stepper:
        return {};
    case ParamTextBoxKind::Cutoff:
        mBarVal = calcBar(mValue) * mSizeHeight;
        return {0.0, 0.0, w, mBarVal};
    case ParamTextBoxKind::Pan:
        return {0.0, 0.0, w * fraction(), h};
    default:
        return {0.0, 0.0, w, h * fraction()};
    }
}

float ParamTextBoxModel::calcFreq(float barFraction) const
{
    // Fraction 0 gives 10^1 = 10 Hz, and fraction 1 gives 10^(1 + 2.845) ≈ 7000 Hz.
    return static_cast<float>(std::pow(10.0, barFraction * mCoefA + mCoefB));
}

float ParamTextBoxModel::calcBar(float hz) const
{
    return static_cast<float>((std::log10(static_cast<double>(hz)) - mCoefB) / mCoefA);
}

} // namespace korvo::controls
