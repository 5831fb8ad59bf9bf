// What the MIDI mapping asks of the engine: notes over the note table, single slots, and
// the master gain. The application uses the engine itself; tests put a recorder in.
#pragma once

class MidiKitEngine
{
public:
    virtual ~MidiKitEngine() = default;
    virtual void NoteOn(int key, int velocity) = 0;
    virtual void NoteOff(int key, int velocity) = 0;
    virtual void ClearWaveBuffer() = 0;
    virtual void StartVoice(int slot, int velocity) = 0;
    virtual void Stop(int slot) = 0;
    virtual void SetMasterGain(double gain) = 0;
};

// The application's engine: the note table functions, gDrum and the wave capture.
MidiKitEngine& EngineMidiKit();
