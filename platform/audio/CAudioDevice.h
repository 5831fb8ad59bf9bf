// One audio device in one direction, as the device layer lists it and the settings store it.
#pragma once

#include "platform/api/AudioHardware.h"

#include <string>

struct CAudioDevice
{
    korvo::AudioObjectID deviceID = 0;
    int numOfCh = 0;
    int out1Ch = 0; // channel that receives the left signal
    int out2Ch = 0; // channel that receives the right signal
    int inCh = 0;   // stored, never used for audio
    int bufSize = 0;
    std::string deviceUID;
    std::string name; // what the settings store

    // Whether a pair starting at this channel can sound here: the pairs offered start below
    // the channel count (an odd count's last pair has its left channel only).
    bool hasPair(int firstCh) const { return firstCh >= 0 && firstCh < numOfCh; }
};
