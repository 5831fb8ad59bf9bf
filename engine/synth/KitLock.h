// The kit lock: serialises writers of the slot records, the note table and the slot levels
// and pans against voice construction, which copies them (and rebuilds the slot's
// velocity-to-cutoff rows) on whichever thread starts the note.
#pragma once

#include "engine/synth/CriticalLock.h"

// Recursive. Lock order: the kit lock may be held while taking the voice-list lock `cObj`,
// never the other way round (the render pass holds only `cObj`).
extern CriticalLock gKitLock;

// Scoped holder for writers: `KitLockGuard guard;` around an edit of gVoiceParam[slot],
// gNoteNo, gInstLevel or gInstPan.
class KitLockGuard
{
public:
    KitLockGuard() { gKitLock.Lock(); }
    ~KitLockGuard() { gKitLock.Unlock(); }
    KitLockGuard(const KitLockGuard&) = delete;
    KitLockGuard& operator=(const KitLockGuard&) = delete;
};
