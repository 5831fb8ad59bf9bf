// A MidiLib shared instance over the in-process loopback, with a manual main-thread queue
// and a delegate that records what it is told.
#pragma once

#include "platform/api/MainThread.h"
#include "platform/midi/LoopbackMidiPorts.h"
#include "platform/midi/MidiLib.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Each callback of the library is recorded for the tests to check: messages, time stamps and error
// reasons are appended under `mutex`, while the send-error and endpoint counters are plain ints
// that are incremented and read without it.
class RecordingMidiDelegate : public korvo::MidiLibDelegate
{
public:
    void rxMidiData(const korvo::MidiPacket* packet) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The bytes from `data` up to `data + length` are copied into a new vector, so the record
        // does not depend on the packet after the call.
        messages.emplace_back(packet->data, packet->data + packet->length);
        timeStamps.push_back(packet->timeStamp);
    }
    void midiError(const korvo::MidiError& error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(error.failureReason);
    }
    void sendErrorWithPacketList(const korvo::MidiPacketList&) override { ++sendErrors; }
    void connectMidiSource() override { ++added; }
    void disconnectMidiSource() override { ++removed; }

    std::mutex mutex;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint64_t> timeStamps;
    std::vector<std::string> errors;
    int sendErrors = 0;
    int added = 0;
    int removed = 0;
};

class LoopbackMidiFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manual queue is installed before any library exists, so the work the library posts
        // for the main thread waits in it until a test calls drain().
        korvo::setMainThread(&queue);
        // Drops any instance left from an earlier test, so the next sharedInstance() builds a new
        // one through the loopback factory set below.
        korvo::MidiLib::releaseSharedInstance();
        korvo::MidiLib::setPortsFactory([this](korvo::MidiPortsListener& listener, std::string&) {
            return hub.open(listener);
        });
    }

    void TearDown() override
    {
        // Runs the work still posted while the library and queue are both in place, before the
        // instance is released and the main thread is unset.
        queue.drain();
        korvo::MidiLib::releaseSharedInstance();
        korvo::MidiLib::setPortsFactory(nullptr);
        korvo::setMainThread(nullptr);
    }

    // The shared instance with the recorder as delegate and fresh port lists.
    korvo::MidiLib& openLib()
    {
        korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
        EXPECT_NE(lib, nullptr);
        lib->setDelegate(&delegate);
        // Start-up leaves the port lists empty; this fills them from the hub's current sources and
        // destinations.
        lib->searchDevice();
        return *lib;
    }

    korvo::LoopbackMidiHub hub;
    korvo::ManualMainThreadQueue queue;
    RecordingMidiDelegate delegate;
};
