// Set-up of the play-engine tests: a hub on a manual clock, a recording note sink and
// system sound, a fake scroll view and a main-thread queue the test drains.
#pragma once

#include "SongTestSupport.h"

#include "platform/api/MainThread.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace korvo::test {

// Records what the hub asks of the scroll view.
class FakeScrollView : public SeqScrollViewLink
{
public:
    void seekMeas(int meas) override { seeks.push_back(meas); }
    void renewCursor() override { ++cursorRedraws; }
    void DispScore() override { ++scoreRedraws; }
    void DispInst() override { ++trackListRedraws; }
    void renewBackGround() override { ++gridRedraws; }
    void resize() override { ++resizes; }
    void load() override { ++loads; }
    void setVisibleOriginX(double x) override { originX = x; }
    double visibleOriginX() const override { return originX; }

    std::vector<int> seeks;
    int cursorRedraws = 0;
    int scoreRedraws = 0;
    int trackListRedraws = 0;
    int gridRedraws = 0;
    int resizes = 0;
    int loads = 0;
    double originX = 100.0;
};

class PlayEngineTest : public SongFileTest
{
protected:
    void SetUp() override
    {
        SongFileTest::SetUp();
        setMainThread(&m_queue);
        m_view.setClock(&m_clock);
        m_view.setNoteSink(&m_sink);
        m_view.setSystemSound(&m_sound);
        m_view.setScrollView(&m_scroll);
        m_view.resetTransport();
        m_view.bReady = true; // as after load
    }

    void TearDown() override
    {
        m_queue.drain();
        setMainThread(nullptr);
        SongFileTest::TearDown();
    }

    // A song of the given tracks (name, note) replacing the view's.
    Track& addTrack(int note, int offInstrument = -1, int offLevel = 50)
    {
        auto track = std::make_shared<Track>("T", note);
        track->iOffInstrument = offInstrument;
        track->iOffLevel = offLevel;
        song().tracks.push_back(track);
        return *track;
    }

    static void addNote(Track& track, int meas, int clock, int velo = 100, int dur = 0)
    {
        track.Add(std::make_shared<DrumNote>(meas, clock, velo, dur, 0));
    }

    // Steps every 2 ms of the manual clock from now for ms milliseconds (or until the
    // transport stops), draining the main-thread queue after each step.
    void run(std::int64_t ms, bool untilStopped = false)
    {
        for (std::int64_t t = 0; t <= ms; t += 2) {
            m_view.seqTimer2();
            m_queue.drain();
            if (untilStopped && m_view.iPlayMode == 0 && m_view.iRecMode == 0)
                return;
            m_clock.advance(2);
        }
    }

    void play() { m_view.changeValue(4); }

    using Call = RecordingNoteSink::Call;

    ManualSeqClock m_clock;
    RecordingNoteSink m_sink{m_clock};
    RecordingSystemSound m_sound;
    FakeScrollView m_scroll;
    ManualMainThreadQueue m_queue;
};

} // namespace korvo::test
