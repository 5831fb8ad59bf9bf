// One breakpoint of an envelope or a wave-shaping curve: time/value, screen marker and the
// sustain, attack-area and release marks.
#pragma once

#include "engine/model/ParameterTypes.h"

class ControlPoint
{
public:
    ControlPoint();
    explicit ControlPoint(tagPOINT p);
    ControlPoint(int sample, double value);

    int Sample() const { return m_sample; }
    void Sample(int sample) { m_sample = sample; }
    int RelSample() const { return m_relSample; }
    void RelSample(int sample) { m_relSample = sample; }

    // Time in seconds from m_sample (m_x is not read); gNearZero for sample 0.
    double valueX() const;
    // Sets m_x and m_sample (seconds times the sample rate, truncated toward zero).
    void valueX(double s);
    // The wave-shaping x: m_x only.
    double valueXWS() const { return m_x; }
    void valueXWS(double x) { m_x = x; }
    double valueY() const { return m_y; }
    void valueY(double y) { m_y = y; }

    bool FixedX() const { return bFixedX != 0; }
    void FixedX(bool b) { bFixedX = b ? 1 : 0; }
    bool FixedY() const { return bFixedY != 0; }
    void FixedY(bool b) { bFixedY = b ? 1 : 0; }
    bool IsFixed() const { return bFixedX || bFixedY; }

    tagPOINT point() const { return bpPoint; }
    void point(tagPOINT p) { bpPoint = p; }
    int pointX() const { return static_cast<int>(bpPoint.X); }
    int pointY() const { return static_cast<int>(bpPoint.Y); }
    void pointX(int x) { bpPoint.X = x; }
    void pointY(int y) { bpPoint.Y = y; }

    int Width() const { return sizeX; }
    int Height() const { return sizeY; }
    // Whether p lies inside the marker box around bpPoint.
    bool IsBP(tagPOINT p) const;
    tagPOINT DrawOffset() const { return tagPOINT{bpPoint.X + ofsX, bpPoint.Y + ofsY}; }
    void ChangeType(int) {}

    bool operator<(const ControlPoint& o) const { return bpPoint.X < o.bpPoint.X; }
    bool operator>(const ControlPoint& o) const { return bpPoint.X > o.bpPoint.X; }

    int Type = 4;
    signed char bFixedX = 0;
    signed char bFixedY = 0;
    int m_sample = 0;
    int m_relSample = 0;
    double m_x;
    double m_y;
    int bmpWidth = 7;
    int bmpHeight = 7;
    tagPOINT bpPoint;
    signed char Sustain = 0;
    signed char AttackArea = 0;
    signed char Release = 0;

    // Class-wide marker size and drawing offset (written with every point of a file).
    static inline int sizeX = 7;
    static inline int sizeY = 7;
    static inline int ofsX = 3;
    static inline int ofsY = 3;
};
