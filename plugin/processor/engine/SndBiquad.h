// A partial's biquad: the shared filter, set from the plug-in's record (gain in dB) with
// the frequency kept within [20 Hz, 0.499 x rate] and Q at 1e-3 or more.
#pragma once

#include "engine/dsp/Biquad.h"
#include "plugin/processor/engine/SndParam.h"

namespace korvo::plg {

class SndBiquad : public korvo::dsp::Biquad
{
public:
    // SndBiquad::m_defaultQ: the class default; the plug-in always sets Q from the record.
    static constexpr double m_defaultQ = 0.7071067811865475;

    // Type, frequency, gain 10^(dB/20) in single precision and Q; computes the coefficients.
    void Set(const SndBiquadParam& p);

    // Filtering on copies of the coefficients and the state, kept in the caller's locals
    // over a run of samples: Begin takes them, End writes the state back.
    struct Run
    {
        double c0, c1, c2, d1, d2, x1, x2, y1, y2, gain;
        bool scale;
        double Filtering(double x)
        {
            const double y = c0 * x + c1 * x1 + c2 * x2 - d1 * y1 - d2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return scale ? y * gain : y;
        }
    };
    Run Begin() const { return {a0, a1, a2, b1, b2, x1, x2, y1, y2, gain, scalesOutput()}; }
    void End(const Run& r)
    {
        x1 = r.x1;
        x2 = r.x2;
        y1 = r.y1;
        y2 = r.y2;
    }
};

} // namespace korvo::plg
