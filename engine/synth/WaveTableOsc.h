// The application's table oscillator: the shared table-oscillator step at the engine's rate.
#pragma once

#include "engine/dsp/TableOsc.h"
#include "engine/model/KitGlobals.h"

class WaveTableOsc : public korvo::dsp::TableOsc
{
public:
    explicit WaveTableOsc(int tableType = Sine) : TableOsc(tableType, double(gSamplerate)) {}
};
