// The MIDI settings of the application: the channel received and sent on, and omni.
// Note-off reception (gbRcvNoteNoteOff) belongs to the engine's note table.
#pragma once

#include "engine/synth/NoteTable.h"

// Zero-based MIDI channel received and sent on while omni is off; 9 (channel 10) at start.
extern int gMidiInCh;
// Omni: receive on every channel, send on all 16; on at start.
extern bool gMidiOmni;
