// The parameter model's one lock. Writers of point lists and records hold it exclusively;
// copies made off the audio thread and the state writer hold it shared; the audio thread
// only ever try-locks it (shared) and defers its work when the lock is busy.
#pragma once

#include <mutex>
#include <shared_mutex>

namespace korvo::plg {

using ModelLock = std::shared_mutex;
// Editor writes, a whole state read, each import line.
using ModelWriteLock = std::unique_lock<ModelLock>;
// Copies on the message thread, the state write; with std::try_to_lock on the audio thread.
using ModelReadLock = std::shared_lock<ModelLock>;

} // namespace korvo::plg
