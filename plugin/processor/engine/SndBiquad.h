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
};

} // namespace korvo::plg
