// The MIDI mapping: incoming channel messages become notes, master gain and slot level and
// pan; slot level and pan moves leave as controller messages.
#pragma once

#include "app/midi/MidiGlobals.h"
#include "app/midi/MidiKitEngine.h"

// A slot 0..15 (shown 1..16) as its own type.
enum InstID : int
{
};

class CMidiIn
{
public:
    // The application's mapping drives the engine; a test may pass its own.
    CMidiIn() : m_engine(EngineMidiKit()) {}
    explicit CMidiIn(MidiKitEngine& engine) : m_engine(engine) {}

    // One three-byte message, on the main thread.
    void OnMidi(int status, int data1, int data2);

private:
    MidiKitEngine& m_engine;
};

// Clears the wave monitor and starts a voice of the slot / stops the slot.
void OnPlay(InstID slot, int velocity);
void OnStop(InstID slot);

// Send a slot's level or pan (0..127) as controller 91 + slot or 75 + slot, on the chosen
// channel, or on all 16 channels in omni mode. Nothing without a chosen destination.
void TxInstLevel(int slot, int value);
void TxInstPan(int slot, int value);
