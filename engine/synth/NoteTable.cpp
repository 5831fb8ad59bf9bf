/*
 * Maps keys to slots through the note table under the kit lock. Several slots on one key all start
 * or stop, in slot order.
 */
#include "engine/synth/NoteTable.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"

std::atomic<bool> gbRcvNoteNoteOff{false};

void NoteOn(int key, int velocity)
{
    // The note table is read under the kit lock its writers hold.
    KitLockGuard kit;
    for (int slot = 0; slot < 16; ++slot) {
        if (gNoteNo[slot] != key)
            continue;
        ClearWaveBuffer();
        gDrum.StartVoice(slot, velocity, false);
    }
}

void NoteOff(int key, int velocity)
{
    (void)velocity;
    // The flag is read before the lock is taken, so with reception off a note-off takes no lock.
    if (!gbRcvNoteNoteOff.load(std::memory_order_relaxed))
        return;
    KitLockGuard kit;
    for (int slot = 0; slot < 16; ++slot)
        if (gNoteNo[slot] == key)
            gDrum.Stop(slot);
}
