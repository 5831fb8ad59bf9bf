// One note of a sequencer track: its position (measure, clock 0..479), velocity, gate length
// in clocks and off-sound flag.
#pragma once

#include <memory>

class DrumNote
{
public:
    DrumNote() = default;
    DrumNote(int meas, int clock, int velo, int dur, int offsound)
        : iMeasure(meas), iClock(clock), iVelocity(velo), iDuration(dur), iOffSound(offsound)
    {
    }

    // A new note with the same five values.
    std::shared_ptr<DrumNote> Copy() const { return std::make_shared<DrumNote>(*this); }

    int iMeasure = 0;
    int iClock = 0;
    int iVelocity = 100;
    int iDuration = 0;
    int iOffSound = 0;
};
