// A driver thread fills the receive ring while the main thread parses: every message
// arrives whole and in order, and no wake-up of the main thread is lost.
#include "LoopbackMidiFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using Bytes = std::vector<uint8_t>;

using MidiRingThreadTest = LoopbackMidiFixture;

TEST_F(MidiRingThreadTest, ProducerThreadAndMainThreadParserAgree)
{
    const auto keys = hub.addSource("Keys:out");
    korvo::MidiLib& lib = openLib();
    ASSERT_TRUE(lib.selectInputDevice(0));

    constexpr int kMessages = 20000;
    std::atomic<int> delivered{0};
    struct Counter : RecordingMidiDelegate
    {
        std::atomic<int>* count = nullptr;
        void rxMidiData(const korvo::MidiPacket* packet) override
        {
            RecordingMidiDelegate::rxMidiData(packet);
            count->fetch_add(1);
        }
    } counting;
    counting.count = &delivered;
    lib.setDelegate(&counting);

    std::thread driver([&] {
        for (int i = 0; i < kMessages; ++i) {
            // Stay well inside the ring so nothing is dropped; the consumer runs meanwhile.
            while (i - delivered.load() > 1000)
                std::this_thread::yield();
            hub.sendFromSource(keys, {static_cast<uint8_t>(0x90 | (i % 16)),
                                      static_cast<uint8_t>(i % 128),
                                      static_cast<uint8_t>((i / 128) % 128)});
        }
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (delivered.load() < kMessages && std::chrono::steady_clock::now() < deadline) {
        if (queue.drain() == 0)
            std::this_thread::yield();
    }
    driver.join();
    queue.drain();

    ASSERT_EQ(counting.messages.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) {
        const Bytes expected{static_cast<uint8_t>(0x90 | (i % 16)), static_cast<uint8_t>(i % 128),
                             static_cast<uint8_t>((i / 128) % 128)};
        ASSERT_EQ(counting.messages[static_cast<size_t>(i)], expected) << "message " << i;
    }
}
