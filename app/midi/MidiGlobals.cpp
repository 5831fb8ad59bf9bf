/*
 * Defines the MIDI channel and omni globals with their starting values.
 */
#include "app/midi/MidiGlobals.h"

int gMidiInCh = 9;
bool gMidiOmni = true;
