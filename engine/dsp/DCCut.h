// One-pole DC-blocking high-pass: y = x - x1 + R y1.
#pragma once

namespace korvo::dsp {

class DCCut
{
public:
    // R = 1 - 2 pi fc / rate.
    static double PoleFor(double fc, double sampleRate)
    {
        return 1.0 - 2.0 * 3.14159265358979323846 * fc / sampleRate;
    }

    DCCut() = default;
    DCCut(double fc, double sampleRate) : R(PoleFor(fc, sampleRate)) {}

    void Reset() { x1 = y1 = 0.0; }

    double Generate(double x)
    {
        const double y = x - x1 + R * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    double x1 = 0.0;
    double y1 = 0.0;
    double R = 0.0;
};

} // namespace korvo::dsp
