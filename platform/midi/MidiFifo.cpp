/*
 * Lock-free ring for one producer and one consumer: each side loads its own index relaxed and the
 * other side's index with acquire, and publishes its own index with release.
 */
#include "platform/midi/MidiFifo.h"

namespace korvo {

int MidiFifo::pushFifo(uint8_t byte)
{
    const int wr = m_wrPtr.load(std::memory_order_relaxed);
    // One slot always stays empty so that equal indices can mean empty. For example, write index
    // 4095 and read index 0 give next 0, so the push is refused.
    const int next = (wr + 1) % kSize;
    if (next == m_rdPtr.load(std::memory_order_acquire))
        return 0;
    m_fifo[wr] = byte;
    m_wrPtr.store(next, std::memory_order_release);
    return 1;
}

int MidiFifo::popFifo(uint8_t* byte)
{
    const int rd = m_rdPtr.load(std::memory_order_relaxed);
    if (rd == m_wrPtr.load(std::memory_order_acquire))
        return 0;
    *byte = m_fifo[rd];
    m_rdPtr.store((rd + 1) % kSize, std::memory_order_release);
    return 1;
}

bool MidiFifo::isEmpty() const
{
    return m_rdPtr.load(std::memory_order_acquire) == m_wrPtr.load(std::memory_order_acquire);
}

} // namespace korvo
