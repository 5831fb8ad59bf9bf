// MIDI into the plug-in engine: which messages start and stop voices, and the deferral of
// notes while the model lock is busy.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvo::plg::test {
namespace {

TEST(EngineMidi, OnlyThreeByteNoteMessagesAct)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    struct Case
    {
        std::vector<unsigned char> msg;
        int voices;
    };
    const Case cases[] = {
        {{0x90, 36, 100}, 1},
        {{0x99, 36, 100}, 1},        // any channel
        {{0x90, 36}, 0},             // two bytes
        {{0x90, 36, 100, 0}, 0},     // four bytes
        {{0xB0, 36, 100}, 0},        // controller
        {{0x90, 37, 100}, 0},        // no instrument on this note
        {{0x90, 36 | 0x80, 100}, 0}, // data bytes with the top bit set
        {{0x90, 36, 0xE4}, 0},
    };
    for (const Case& c : cases) {
        Engine f;
        makeSineInst(f.model, 0, 36);
        f.drum.MidiIn(c.msg.data(), int(c.msg.size()));
        EXPECT_EQ(f.drum.GetVoiceCount(), c.voices) << int(c.msg[0]) << " " << c.msg.size();
    }
}

TEST(EngineMidi, VelocityZeroIsANoteOff)
{
    for (unsigned char status : {0x80, 0x90}) {
        Engine e;
        makeSineInst(e.model, 0, 36);
        e.noteOn(36);
        e.render(64);
        const unsigned char off[3] = {status, 36, 0};
        e.drum.MidiIn(off, 3);
        e.render(2000);
        EXPECT_EQ(e.drum.GetVoiceCount(), 0) << int(status);
    }
}

TEST(EngineMidi, SharedNoteNumberPlaysTheLowerInstrument)
{
    Engine e;
    makeSineInst(e.model, 3, 36);
    makeSineInst(e.model, 5, 36);
    e.noteOn(36);
    ASSERT_EQ(e.drum.GetVoiceCount(), 1);
    EXPECT_NE(e.drum.GetTrancateCandidate(3), nullptr);
    EXPECT_EQ(e.drum.GetTrancateCandidate(5), nullptr);
}

// Holds the model lock exclusively on another thread, as an editor would.
class LockHolder
{
public:
    explicit LockHolder(KorvoParameter& model)
        : thread([this, &model] {
              ModelWriteLock lock(model.mLock);
              std::unique_lock<std::mutex> g(m);
              held = true;
              cv.notify_all();
              cv.wait(g, [this] { return released; });
          })
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [this] { return held; });
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> g(m);
            released = true;
        }
        cv.notify_all();
        thread.join();
    }
    ~LockHolder()
    {
        if (thread.joinable())
            release();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool released = false;
    std::thread thread;
};

TEST(EngineMidi, BusyModelDefersNotesInOrderToALaterPiece)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    makeSineInst(e.model, 1, 38);
    LockHolder holder(e.model);
    e.noteOn(36);
    e.noteOff(38); // queued behind the note-on, although it needs no lock
    e.noteOn(38);
    EXPECT_EQ(e.drum.DeferredCount(), 3);
    const auto silent = e.render(128);
    EXPECT_EQ(e.drum.GetVoiceCount(), 0);
    for (float s : silent.first)
        ASSERT_EQ(s, 0.0f);

    holder.release();
    const auto out = e.render(128);
    EXPECT_EQ(e.drum.DeferredCount(), 0);
    EXPECT_EQ(e.drum.GetVoiceCount(), 2);
    // Started at the first sample of the piece.
    EXPECT_NE(out.first[0], 0.0f);
}

TEST(EngineMidi, FullQueueDropsNoteOnsButKeepsNoteOffs)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    e.noteOn(36);
    e.render(64);
    LockHolder holder(e.model);
    for (int i = 0; i < SndDrum::kDeferredNoteOns + 10; ++i)
        e.noteOn(50); // no instrument: only the queue cares
    EXPECT_EQ(e.drum.DeferredCount(), SndDrum::kDeferredNoteOns);
    e.noteOff(36);
    EXPECT_EQ(e.drum.DeferredCount(), SndDrum::kDeferredNoteOns + 1);
    for (int n = 0; n < 128; ++n) {
        e.noteOff(n);
        e.noteOff(n); // a repeat adds nothing new
    }
    EXPECT_LE(e.drum.DeferredCount(), SndDrum::kDeferredCapacity);
    holder.release();
    e.render(2000);
    EXPECT_EQ(e.drum.GetVoiceCount(), 0); // the note-off of 36 was kept
}

} // namespace
} // namespace korvo::plg::test
