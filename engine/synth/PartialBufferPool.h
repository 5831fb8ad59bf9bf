// Recycles the partial block buffers (gMaxBuffferSamples doubles each): a note start takes
// one from the pool instead of the system allocator, and a deleted voice gives it back.
#pragma once

class PartialBufferPool
{
public:
    // A buffer of gMaxBuffferSamples doubles with unspecified contents.
    static double* Acquire();
    // Returns a buffer from Acquire (null is ignored). Any thread.
    static void Release(double* buffer);
    // Buffers kept for reuse at most; beyond this, released buffers are freed.
    static constexpr int kMaxKept = 512;
};

// Owner of one pooled buffer.
struct PooledBufferDeleter
{
    void operator()(double* b) const { PartialBufferPool::Release(b); }
};
