/*
 * Implements a breakpoint's time conversions and its hit test. Times are stored as sample counts
 * at the current gSamplerate, while the wave-shaping x lives in m_x only.
 */
#include "engine/model/ControlPoint.h"

#include "engine/model/KitGlobals.h"

// m_x and m_y start at the current gNearZero rather than 0.
ControlPoint::ControlPoint() : m_x(gNearZero), m_y(gNearZero) {}

ControlPoint::ControlPoint(tagPOINT p) : ControlPoint()
{
    bpPoint = p;
}

ControlPoint::ControlPoint(int sample, double value) : ControlPoint()
{
    m_sample = sample;
    m_y = value;
}

double ControlPoint::valueX() const
{
    if (m_sample == 0)
        return gNearZero;
    return static_cast<double>(m_sample) / gSamplerate;
}

void ControlPoint::valueX(double s)
{
    m_x = s;
    // At 44100 Hz, 0.5 seconds gives sample 22050, and 1e-05 seconds gives 0.441, truncated to
    // sample 0.
    m_sample = static_cast<int>(s * gSamplerate);
}

bool ControlPoint::IsBP(tagPOINT p) const
{
    // Box of 3 marker sizes around the marker, snapped to whole pixels.
    const double hx = sizeX * 1.5;
    const double hy = sizeY * 1.5;
    // With sizeX 7, hx is 10.5 and is truncated to 10 for the left edge, while the width is 21, so
    // the box spans X-10 to X+11.
    const int left = static_cast<int>(bpPoint.X - static_cast<int>(hx));
    const int top = static_cast<int>(bpPoint.Y - static_cast<int>(hy));
    const int right = left + static_cast<int>(2 * hx);
    const int bottom = top + static_cast<int>(2 * hy);
    return left <= p.X && p.X <= right && top <= p.Y && p.Y <= bottom;
}
