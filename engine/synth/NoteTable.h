// Note-on and note-off over the note table: every slot whose MIDI note (gNoteNo) equals the
// key is started or stopped. Used by the MIDI mapping, the sequencer and korvo-render.
#pragma once

#include <atomic>

// Note-off reception; off at start.
extern std::atomic<bool> gbRcvNoteNoteOff;

// For slots 0..15 in order, each slot mapped to `key`: clears the wave-monitor buffer, then
// starts a voice at `velocity`.
void NoteOn(int key, int velocity);

// While note-off reception is on: for slots 0..15 in order, each slot mapped to `key` is
// stopped (its longest-sounding voice is released or faded). The velocity is not used.
void NoteOff(int key, int velocity = 0);
