/*
 * Adapts the engine's note-table functions, gDrum and the wave capture to the MidiKitEngine
 * interface. EngineMidiKit returns one function-local static instance, built on the first call and
 * shared by every caller afterwards, so the mapping always talks to the same object.
 */
#include "app/midi/MidiKitEngine.h"

#include "engine/synth/NoteTable.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"

namespace {

class DrumMidiKit : public MidiKitEngine
{
public:
    void NoteOn(int key, int velocity) override { ::NoteOn(key, velocity); }
    void NoteOff(int key, int velocity) override { ::NoteOff(key, velocity); }
    void ClearWaveBuffer() override { ::ClearWaveBuffer(); }
    void StartVoice(int slot, int velocity) override { gDrum.StartVoice(slot, velocity, false); }
    void Stop(int slot) override { gDrum.Stop(slot); }
    // Writes the gain straight into gDrum, which takes effect on its next use.
    void SetMasterGain(double gain) override { gDrum.m_masterGain = gain; }
};

} // namespace

MidiKitEngine& EngineMidiKit()
{
    static DrumMidiKit engine;
    return engine;
}
