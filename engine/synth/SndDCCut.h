// One-pole DC blocker of the application's units. Start and Change set the 20 Hz pole
// (0.99714 at 44100 Hz) whatever corner the filter was built with.
#pragma once

#include "engine/dsp/DCCut.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndObj.h"

class SndDCCut : public SndObj, public korvo::dsp::DCCut
{
public:
    static constexpr double kStartPole = 0.99714;

    explicit SndDCCut(double fc) : korvo::dsp::DCCut(fc, double(gSamplerate)) {}

    void Start()
    {
        Reset();
        R = kStartPole;
    }
    void Change() { R = kStartPole; }
};
