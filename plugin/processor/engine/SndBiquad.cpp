#include "plugin/processor/engine/SndBiquad.h"

#include "plugin/processor/engine/SndObj.h"

namespace korvo::plg {

void SndBiquad::Set(const SndBiquadParam& p)
{
    double f = SndObj::Finite(p.mFreq, 20.0);
    if (f < 20.0)
        f = 20.0;
    const double q = SndObj::Finite(p.mQual, 0.01);
    const double gain = float(SndObj::DbToGain(SndObj::Finite(p.mGain, -20.0)));
    // The shared filter keeps f <= 0.499 x rate and Q >= 1e-3 itself.
    SetParam(p.mType, f, q, gain);
}

} // namespace korvo::plg
