// The kit and engine part of start-up, run by main after the audio device layer exists and
// before the main window (buffers, MIDI start values, notes, instruments, capture, engine).
#pragma once

// Sets the MIDI start values: channel index 9 (MIDI channel 10), omni on. Returns true.
bool LoadSettings();

// The eleven steps, in order; each completes before the next.
void Startup();
