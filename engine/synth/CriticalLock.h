// The engine's recursive lock: a thread that holds it may take it again, and other threads
// wait until it has been released as often as it was taken.
#pragma once

#include <mutex>

// Abstract lock interface of the engine.
class LockObject
{
public:
    virtual ~LockObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class CriticalLock : public LockObject
{
public:
    CriticalLock() = default;
    CriticalLock(const CriticalLock&) = delete;
    CriticalLock& operator=(const CriticalLock&) = delete;

    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }

    // BasicLockable spelling, so std::lock_guard and std::unique_lock work with it.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

using CriticalLockGuard = std::lock_guard<CriticalLock>;

// The voice-list lock. The render pass holds it for a whole block; every voice-list
// operation takes it.
extern CriticalLock cObj;
