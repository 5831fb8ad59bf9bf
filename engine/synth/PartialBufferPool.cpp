/*
 * Keeps up to 512 freed partial buffers in a free list guarded by a mutex. Acquire pops the most
 * recently released buffer or else allocates a new one; Release keeps the buffer or deletes it.
 */
#include "engine/synth/PartialBufferPool.h"

#include "engine/synth/SndObj.h"

#include <mutex>
#include <vector>

namespace {

struct Pool
{
    std::mutex mutex;
    std::vector<double*> free;
    Pool() { free.reserve(PartialBufferPool::kMaxKept); }
};

// Never destroyed: voices still owned by static objects give their buffers back at exit.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

} // namespace

double* PartialBufferPool::Acquire()
{
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.free.empty()) {
            double* b = p.free.back();
            p.free.pop_back();
            return b;
        }
    }
    // The allocation happens after the lock is dropped, so other threads never wait on it.
    return new double[gMaxBuffferSamples];
}

void PartialBufferPool::Release(double* buffer)
{
    if (buffer == nullptr)
        return;
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (static_cast<int>(p.free.size()) < kMaxKept) {
            p.free.push_back(buffer);
            return;
        }
    }
    // The pool is full: the buffer is freed, also outside the lock.
    delete[] buffer;
}
