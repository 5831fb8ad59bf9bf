/*
 * Allocate and Release share a stack of free blocks of one size under a try-lock. The most
 * recently released block is handed out first. Requests of any other size, or made while the lock
 * is held elsewhere, go to the heap.
 */
#include "engine/dsp/BlockPool.h"

// Kept blocks are poisoned for the address sanitizer while unused, so that a use after delete
// is still reported.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace korvo::dsp {

void* BlockPool::Allocate(std::size_t size)
{
    // Only the pool's exact size is served from the stack. Release must pass the same size for the
    // block to return to the pool.
    if (size == m_size) {
        std::unique_lock<std::mutex> guard(m_lock, std::try_to_lock);
        if (guard.owns_lock() && !m_blocks.empty()) {
            void* p = m_blocks.back();
            m_blocks.pop_back();
            ASAN_UNPOISON_MEMORY_REGION(p, size);
            return p;
        }
    }
    return ::operator new(size);
}

void BlockPool::Release(void* p, std::size_t size) noexcept
{
    if (p == nullptr)
        return;
    if (size == m_size) {
        std::unique_lock<std::mutex> guard(m_lock, std::try_to_lock);
        // When the stack is full or busy, the block is freed to the heap instead.
        if (guard.owns_lock() && m_blocks.size() < m_kept) {
            ASAN_POISON_MEMORY_REGION(p, size);
            m_blocks.push_back(p);
            return;
        }
    }
    ::operator delete(p);
}

} // namespace korvo::dsp
