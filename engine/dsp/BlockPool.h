// Storage blocks of one size kept for reuse, so that objects created and deleted at every
// note (voices) come back to memory already touched instead of going through the heap and
// fresh pages each time. Neither call ever waits: when another thread is inside the pool the
// caller goes to the heap instead.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace korvo::dsp {

class BlockPool
{
public:
    BlockPool(std::size_t blockSize, std::size_t kept) : m_size(blockSize), m_kept(kept)
    {
        m_blocks.reserve(kept);
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of blockSize bytes: a kept one, else from the heap (which may throw).
    void* Allocate(std::size_t size);
    // Keeps the block when there is room, else frees it.
    void Release(void* p, std::size_t size) noexcept;

private:
    const std::size_t m_size;
    const std::size_t m_kept;
    std::mutex m_lock;
    std::vector<void*> m_blocks; // room reserved: keeping a block never allocates
};

} // namespace korvo::dsp
