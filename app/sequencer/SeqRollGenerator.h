// The note dialog's roll generator: turns one note into a run of notes with a velocity ramp
// and optional randomness of timing and velocity.
#pragma once

#include <cstdlib>
#include <memory>

class DrumNote;
class SequencerView;

namespace korvo::seq {

// A generator of its own with the C library's rand() sequence: restarted for each roll, so
// a roll repeats whatever else in the process draws random numbers.
class SeqRandom
{
public:
    explicit SeqRandom(unsigned seed);
    SeqRandom(const SeqRandom&) = delete;
    SeqRandom& operator=(const SeqRandom&) = delete;

    // The next number, 0 .. 2^31 - 1.
    int next();

private:
    char m_state[128];
    random_data m_data;
};

// x times a number in 0..1 drawn from `random`, truncated: 0..x for x of 0 or more.
int randNext(SeqRandom& random, int x);

// The roll values as the note dialog holds them.
struct SeqRollValues
{
    int repeat_num = 16;
    int repeat_intvl = 20;
    int top_velo = 40;
    int end_velo = 120;
    int gate_dur = 15;
    int rand_velo = 0;
    int rand_time = 0;

    // Each value brought into its field's range.
    SeqRollValues clamped() const;
};

// The roll from `note` of track trk: an undo snapshot, then the note takes the top velocity
// and repeat_num - 1 notes follow it, then "CHANGE_DRUMNOTE" is posted with `sender`. Values
// outside the fields' ranges are brought into them. Nothing happens, and false is returned,
// when the note is not in that track.
bool SeqRollCreate(SequencerView& view, int trk, const std::shared_ptr<DrumNote>& note,
                   const SeqRollValues& values, void* sender);

} // namespace korvo::seq
