// The receive ring of the MIDI port library: 4096 bytes, one producer (the driver thread)
// and one consumer (the main thread), no lock. Holds at most 4095 bytes.
#pragma once

#include <atomic>
#include <cstdint>

namespace korvo {

class MidiFifo
{
public:
    static constexpr int kSize = 4096;

    // Producer side. 1 when stored, 0 when the ring is full (the byte is dropped).
    int pushFifo(uint8_t byte);
    // Consumer side. 1 when a byte was taken, 0 when the ring is empty.
    int popFifo(uint8_t* byte);

    bool isEmpty() const;

private:
    uint8_t m_fifo[kSize] = {};
    // Each index is written by one side only; the byte is stored before the write index
    // that covers it is published, and read before the read index that frees it is.
    std::atomic<int> m_rdPtr{0};
    std::atomic<int> m_wrPtr{0};
};

} // namespace korvo
