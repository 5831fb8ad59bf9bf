// A value that the audio thread reads while other threads write it, with no ordering
// needed: reads and writes are relaxed atomics that look like plain field accesses.
#pragma once

#include <atomic>

namespace korvo::plg {

template <typename T> class RelaxedAtomic
{
public:
    RelaxedAtomic(T initial = T{}) noexcept : value(initial) {}
    RelaxedAtomic(const RelaxedAtomic& other) noexcept : value(other.load()) {}

    RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept
    {
        store(other.load());
        return *this;
    }

    RelaxedAtomic& operator=(T newValue) noexcept
    {
        store(newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load(std::memory_order_relaxed); }
    void store(T newValue) noexcept { value.store(newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert(std::atomic<T>::is_always_lock_free, "read on the audio thread: must not lock");
};

} // namespace korvo::plg
