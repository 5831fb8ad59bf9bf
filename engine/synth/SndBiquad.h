// The application's biquad (seven types) at the engine's rate, and the global m_filter with
// which the biquad editor plots its responses.
#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndObj.h"

class SndBiquad : public SndObj, public korvo::dsp::Biquad
{
public:
    SndBiquad() : korvo::dsp::Biquad(double(gSamplerate)) {}

    // Every call is given the filter type first: SetParam(type, freq, q, gain).
    using korvo::dsp::Biquad::SetParam;

    void SetAllPassParam(double, double) {}
};

extern SndBiquad m_filter;
