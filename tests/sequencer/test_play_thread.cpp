// The play thread with the real clock: a short song plays in order and stops by itself,
// while the main thread records, edits, replaces the song, changes the tempo and presses
// buttons (ThreadSanitizer watches).
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace korvo::test {
namespace {

class PlayThreadTest : public SongFileTest
{
protected:
    void SetUp() override
    {
        SongFileTest::SetUp();
        setMainThread(&m_queue);
    }
    void TearDown() override
    {
        m_queue.drain();
        setMainThread(nullptr);
        SongFileTest::TearDown();
    }

    // Drains hand-overs until the transport stops or the time is up.
    bool waitForStop(const SequencerView& view, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            m_queue.drain();
            if (view.iPlayMode == 0 && view.iRecMode == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    ManualMainThreadQueue m_queue;
    // The sink outlives the hubs of the tests, whose play threads end with them.
    SystemSeqClock m_clock;
    RecordingNoteSink m_sink{m_clock};
};

TEST_F(PlayThreadTest, ShortSongPlaysInOrderAndStopsByItself)
{
    SequencerView view;
    view.set1.initData();
    view.setNoteSink(&m_sink);
    view.set1.setBaseTempo(600); // a measure lasts 400 ms
    auto track = std::make_shared<Track>("A", 36);
    for (int clock480 : {0, 120, 240, 360})
        track->Add(std::make_shared<DrumNote>(0, clock480, 60 + clock480 / 120, 0, 0));
    view.getSeq()->tracks.push_back(track);
    view.resetTransport();
    view.seqTimer();
    view.changeValue(4);
    ASSERT_TRUE(waitForStop(view, std::chrono::seconds(20)));
    const auto calls = m_sink.calls();
    ASSERT_EQ(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].key, 36);
        EXPECT_EQ(calls[i].velocity, 60 + static_cast<int>(i));
        if (i > 0) {
            EXPECT_GE(calls[i].ms, calls[i - 1].ms);
        }
    }
}

TEST_F(PlayThreadTest, StoppingThePlayThreadStopsTheTransportAndEndsTheSteps)
{
    SequencerView view;
    view.set1.initData();
    view.setNoteSink(&m_sink);
    view.getSeq()->SetDefaultDrumMap();
    view.getSeq()->SetDummyData();
    view.resetTransport();
    view.seqTimer();
    view.changeValue(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    view.stopPlayThread();
    EXPECT_EQ(view.iPlayMode, 0);
    view.changeValue(4); // no thread steps any more
    const std::uint64_t tick = view.iCurTick;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(view.iCurTick, tick);
}

TEST_F(PlayThreadTest, MainThreadEditsWhileThePlayThreadPlays)
{
    SequencerView view;
    view.set1.initData();
    view.setNoteSink(&m_sink);
    view.getSeq()->SetDefaultDrumMap();
    view.getSeq()->SetDummyData();
    view.set1.setBaseTempo(960);
    view.set1.setMetronomeKind(3);
    view.set1.setMetronomeBeep(false);
    view.iStopMeas = 4;
    view.onRepeatSw(1);
    view.resetTransport();
    view.seqTimer();
    view.changeValue(4);

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        m_queue.drain();
        (void)view.iCurMeas.load();
        (void)view.iCurClock.load();
        (void)view.iTopMeas.load();
        switch (i % 6) {
        case 0: // record a note
            view.iRecMode = 1;
            view.OnMidi(0x90, 38, 90);
            view.iRecMode = 0;
            break;
        case 1: { // edit: add and delete under the play lock
            std::lock_guard<std::recursive_mutex> lock(view.playLock());
            Track& t = *view.getSeq()->tracks[1];
            t.Add(std::make_shared<DrumNote>(1, 100, 80, 0, 0));
            t.Delete(0);
            break;
        }
        case 2: { // replace the song, as undo does
            auto copy = view.getSeq()->Clone();
            view.setSeq(copy);
            break;
        }
        case 3: { // tempo and time signature
            std::lock_guard<std::recursive_mutex> lock(view.playLock());
            view.set1.setBaseTempo(i % 12 == 3 ? 900 : 1000);
            view.set1.setTimeSignature(i % 12 == 3 ? 34 : 44);
            break;
        }
        case 4: // buttons
            view.changeValue(i % 12 == 4 ? 5 : 4);
            break;
        default:
            view.keyDown("1");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    view.changeValue(5);
    EXPECT_FALSE(m_sink.calls().empty());
}

} // namespace
} // namespace korvo::test
