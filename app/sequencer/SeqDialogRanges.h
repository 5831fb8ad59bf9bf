// The ranges of the sequencer dialogs' fields. Settings values are brought into them when a
// dialog fills its fields; song values are shown as they are.
#pragma once

#include <algorithm>
#include <cstdint>

namespace korvo::seq {

struct SeqRange
{
    std::int64_t lo, hi;
    std::int64_t limit(std::int64_t v) const { return std::clamp(v, lo, hi); }
    // For the ranges within int (all but the shown measure).
    int clamp(std::int64_t v) const { return static_cast<int>(limit(v)); }
};

namespace ranges {
// Track dialog.
constexpr SeqRange note{0, 127}, offInstrument{-1, 127}, offLevel{0, 100};
// Note dialog: the note, then the roll.
constexpr SeqRange velocity{0, 127}, duration{0, 96000}, clock{0, 479};
constexpr SeqRange measureShown{1, std::int64_t{1} << 31};
constexpr SeqRange rollCount{1, 999}, rollInterval{1, 1920}, rollVelocity{0, 127},
    rollGate{0, 1920}, randomness{0, 100};
// Copy-measure dialog (measures shown from 1) and metronome dialog (notes shown from 1).
constexpr SeqRange copyMeasShown{1, 9999}, copyCount{1, 999};
constexpr SeqRange metronomeNoteShown{1, 128};
} // namespace ranges

} // namespace korvo::seq
