// The play engine on a manual clock: time base, note and gate timing, metronome, repeat,
// the transport buttons and the end of a song.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <future>

namespace korvo::test {
namespace {

// Measures are 480 clocks whatever the signature. At 120, a 4/4 measure lasts 2000 ticks, so clock
// 240 is 1000, and 3/4 and 6/8 both last 1500. A negative measure or clock gives 0.
TEST_F(PlayEngineTest, TimeBaseFollowsSignatureAndTempo)
{
    struct Case
    {
        int ts;
        double tempo;
        int meas, clock;
        std::uint64_t tick;
    };
    // The last case shows the count neither overflows nor rounds: (2^31 - 1) * 2000 + 479 * 2000 /
    // 480 = 4294967295995.83, and this is truncated to ...995.
    const Case cases[] = {
        {44, 120, 1, 0, 2000}, {44, 120, 0, 240, 1000},
        {34, 120, 1, 0, 1500}, {68, 120, 1, 0, 1500},
        {34, 21, 0, 7, 124},   {44, 120, -1, 0, 0},
        {44, 120, 0, -5, 0},   {44, 120, 2147483647, 479, 4294967295995ull},
    };
    for (const Case& c : cases) {
        // Tags each failure with signature and clock, such as 44240 for the 4/4 case at clock 240.
        SCOPED_TRACE(c.ts * 1000 + c.clock);
        m_view.set1.setTimeSignature(c.ts);
        m_view.set1.setBaseTempo(c.tempo);
        EXPECT_EQ(m_view.MeasToTick(c.meas, c.clock), c.tick);
    }

    struct Back
    {
        int ts;
        std::uint64_t tick;
        int meas, clock, beat;
    };
    // Worked back, 2999 ticks in 4/4 leave 999 ms of measure 1. 999 * 480 / 2000 = 239.76, so the
    // result is clock 239 and beat 1 of 120-clock beats. In 7/8, 3486 - 1750 = 1736 ms gives clock
    // 476, and 476 / 68 = 7 is held at beat 6.
    const Back back[] = {
        {44, 2999, 1, 239, 1},
        {34, 1500 + 500, 1, 160, 1},
        {68, 750, 0, 240, 3},
        {78, 3486, 1, 476, 6}, // 7/8: beats of 68 clocks, the seventh runs to the downbeat
    };
    for (const Back& b : back) {
        SCOPED_TRACE(b.ts);
        m_view.set1.setTimeSignature(b.ts);
        m_view.set1.setBaseTempo(120);
        // Starting each output at -1 shows that TickToMeas writes all three.
        int meas = -1, clock = -1, beat = -1;
        m_view.TickToMeas(b.tick, meas, clock, beat);
        EXPECT_EQ(meas, b.meas);
        EXPECT_EQ(clock, b.clock);
        EXPECT_EQ(beat, b.beat);
    }
}

TEST_F(PlayEngineTest, DemoSongPlaysInTrackOrderAndStopsByItself)
{
    freshSong();
    play();
    EXPECT_EQ(m_view.controls().mBtnPlay, 1);
    run(1);
    // Both first notes sit at position 0, so both come at 0 ms, in track order.
    const std::vector<Call> first = {{0, true, 35, 100}, {0, true, 46, 110}};
    EXPECT_EQ(m_sink.calls(), first);
    run(20000, true);
    EXPECT_EQ(m_view.iPlayMode, 0);
    EXPECT_EQ(m_view.controls().mBtnPlay, 0);
    EXPECT_EQ(m_view.controls().mBtnStop, 1);
    // 12 + 8 + 2 + 2 + 2 + 32 notes; the gated bass drum strikes no other instrument.
    int ons = 0;
    // on is a bool, so this sum counts note-ons only.
    for (const Call& c : m_sink.calls())
        ons += c.on;
    EXPECT_EQ(ons, 58);
    EXPECT_LT(m_clock.nowMs(), 8200);      // four measures at 120 and one step
    EXPECT_TRUE(m_sound.played().empty()); // the default metronome clicks only recording
}

TEST_F(PlayEngineTest, NotesAtOnePositionSoundTwoMillisecondsApartPerTrack)
{
    Track& a = addTrack(36);
    Track& b = addTrack(38);
    addNote(a, 0, 240, 90);
    addNote(a, 0, 240, 91);
    addNote(b, 0, 240, 92);
    play();
    run(1100, true);
    // Clock 240 at 120 is 1000 ms. The second note of track a comes 2 ms later, while track b's
    // note at the same position is not delayed, so the offset counts per track.
    const std::vector<Call> expected = {
        {1000, true, 36, 90}, {1000, true, 38, 92}, {1002, true, 36, 91}};
    EXPECT_EQ(m_sink.calls(), expected);
}

TEST_F(PlayEngineTest, GatesCutTheNoteAndStrikeTheOffInstrument)
{
    struct Case
    {
        const char* name;
        int offInstrument, offLevel;
        int nextClock; // a second note, or -1
        std::vector<Call> calls;
    };
    // A 120-clock gate ends at 500 ms at 120, and the off instrument then sounds at a level taken
    // from offLevel, capped at 127. When the off instrument equals the note's own key, only the
    // release is sent. With -1, no release is sent at all. With an off instrument, a second note
    // at clock 60 (250 ms) cuts the first gate before it sounds.
    const Case cases[] = {
        {"off level 50",
         40,
         50,
         -1,
         {{0, true, 36, 100}, {500, false, 36, 0}, {500, true, 40, 88}}},
        {"off level 100",
         40,
         100,
         -1,
         {{0, true, 36, 100}, {500, false, 36, 0}, {500, true, 40, 100}}},
        {"off level 0", 40, 0, -1, {{0, true, 36, 100}, {500, false, 36, 0}, {500, true, 40, 0}}},
        {"off level huge",
         40,
         2147483647,
         -1,
         {{0, true, 36, 100}, {500, false, 36, 0}, {500, true, 40, 127}}},
        {"released only", 36, 50, -1, {{0, true, 36, 100}, {500, false, 36, 0}}},
        {"next note first",
         40,
         50,
         60,
         {{0, true, 36, 100},
          {250, false, 36, 0},
          {250, true, 40, 88},
          {250, true, 36, 100},
          {750, false, 36, 0},
          {750, true, 40, 88}}},
        {"no off instrument", -1, 50, 60, {{0, true, 36, 100}, {250, true, 36, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty song, an empty sink, clock 0 and a reset transport, so
        // expected times count from 0.
        song().tracks.clear();
        m_sink.clear();
        m_clock.set(0);
        m_view.resetTransport();
        Track& t = addTrack(36, c.offInstrument, c.offLevel);
        addNote(t, 0, 0, 100, 120);
        if (c.nextClock >= 0)
            addNote(t, 0, c.nextClock, 100, 120);
        play();
        run(2000, true);
        EXPECT_EQ(m_sink.calls(), c.calls);
        // Value 5 ends the run before the next case presses play.
        m_view.changeValue(5);
    }
}

TEST_F(PlayEngineTest, HostilePositionsDurationsAndLevelsPlaySafely)
{
    // Off levels, positions, gates and velocities at the int limits, then a near-zero and a
    // near-float-max tempo with odd signatures. Only sounding something within range is required.
    Track& t = addTrack(36, 40, -2147483647 - 1);
    addNote(t, -5, -479, 300, 2147483647);
    addNote(t, 0, 2147483647, -20, -2147483647 - 1);
    addNote(t, 2147483647, 479, 100, 2147483647);
    Track& u = addTrack(37, 41, 2147483647);
    addNote(u, -2147483647 - 1, 0, 127, 480);
    m_view.set1.setTimeSignature(4809);
    m_view.set1.setBaseTempo(1e-30);
    play();
    run(20);
    m_view.set1.setTimeSignature(11);
    m_view.set1.setBaseTempo(3.4e38);
    run(20);
    EXPECT_FALSE(m_sink.calls().empty());
    // The bounds are the lowest and highest note velocities given, so no off strike from the
    // INT_MIN or INT_MAX off levels may leave that range.
    for (const Call& c : m_sink.calls()) {
        EXPECT_GE(c.velocity, -20);
        EXPECT_LE(c.velocity, 300);
    }
}

TEST_F(PlayEngineTest, MetronomeClicksEachBeatAndEachMeasure)
{
    struct Case
    {
        int ts;
        bool beep;
        std::vector<std::string> sounds;
        std::vector<int> notes;
    };
    // With beep, system sounds play: Tink on the downbeat and Pop on the other beats. Without
    // beep, the clicks go to the note sink as keys 75 and 56. Each list ends with the next
    // downbeat, because the run goes 2 ticks past measure 1.
    const Case cases[] = {
        {44, true, {"Tink", "Pop", "Pop", "Pop", "Tink"}, {}},
        {78, true, {"Tink", "Pop", "Pop", "Pop", "Pop", "Pop", "Pop", "Tink"}, {}},
        {34, false, {}, {75, 56, 56, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ts);
        // The recorder is local to each case, so the fixture's sound is put back after the loop.
        RecordingSystemSound sound;
        m_view.setSystemSound(&sound);
        m_sink.clear();
        song().tracks.clear();
        m_view.resetTransport();
        m_view.set1.setTimeSignature(c.ts);
        m_view.set1.setBaseTempo(120);
        m_view.set1.setMetronomeKind(2);
        m_view.set1.setMetronomeBeep(c.beep);
        m_view.onRepeatSw(1); // keeps running over an empty song
        // Set far past the run, so no repeat jump cuts the measure short.
        m_view.iStopMeas = 100;
        play();
        run(static_cast<std::int64_t>(m_view.MeasToTick(1, 0)) + 2);
        m_view.changeValue(5);
        EXPECT_EQ(sound.played(), c.sounds);
        std::vector<int> notes;
        for (const Call& call : m_sink.calls())
            notes.push_back(call.key);
        EXPECT_EQ(notes, c.notes);
        m_view.onRepeatSw(0);
    }
    m_view.setSystemSound(&m_sound);
}

TEST_F(PlayEngineTest, RepeatJumpsBackAndDropsThePendingGate)
{
    // At 120 the note at 3:420 comes at 2000 + 1750 = 3750 ms. Its 480-clock gate would end at
    // 5750, past the end at measure 4 (4000 ms). The jump back to measure 2 replays the first note
    // with no release and no strike of instrument 40.
    Track& t = addTrack(36, 40, 50);
    addNote(t, 2, 0, 100, 0);
    addNote(t, 3, 420, 100, 480); // its gate runs past the end point
    m_view.iStartMeas = 2;
    m_view.iStopMeas = 4;
    m_view.onRepeatSw(1);
    play();
    run(4100);
    const std::vector<Call> expected = {
        {0, true, 36, 100}, {3750, true, 36, 100}, {4000, true, 36, 100}};
    EXPECT_EQ(m_sink.calls(), expected);
    // One seek to the start measure on play and one on the repeat.
    EXPECT_EQ(m_scroll.seeks, (std::vector<int>{2, 2}));
    EXPECT_EQ(m_view.iPlayMode, 1);
}

TEST_F(PlayEngineTest, TransportButtons)
{
    Track& t = addTrack(36);
    addNote(t, 8, 0);
    // Record without a MIDI library: a warning, and the record button is released.
    m_view.changeValue(6);
    EXPECT_EQ(m_view.iRecMode, 0);
    EXPECT_EQ(m_view.controls().mBtnRec, 0);
    ASSERT_EQ(alertTexts(), (std::vector<std::string>{"No MIDI IN port specified"}));

    play();
    run(10);
    // While playing, value 4 adds no seek beyond the one from play.
    m_view.changeValue(4); // playing: nothing
    EXPECT_EQ(m_scroll.seeks.size(), 1u);

    // Go to top doesn't seek the running transport.
    m_view.iStartMeas = 3;
    m_view.changeValue(7);
    EXPECT_EQ(m_view.iStartMeas, 0);
    EXPECT_EQ(m_view.iCurMeas, 0);
    EXPECT_EQ(m_scroll.originX, 0.0);
    EXPECT_EQ(m_view.controls().mBtnGoTop, 0);
    EXPECT_EQ(m_view.iPlayMode, 1);

    // A digit key seeks to measure 2k - 1: here past the last note, so the run ends.
    m_view.keyDown("5");
    EXPECT_EQ(m_view.iCurMeas, 9);
    run(10, true);
    EXPECT_EQ(m_view.iPlayMode, 0);
    EXPECT_EQ(m_view.controls().mBtnStop, 1);
    m_view.changeValue(8);
    EXPECT_EQ(m_view.controls().mBtnGoEnd, 0);
    EXPECT_TRUE(m_sink.calls().empty());
}

TEST_F(PlayEngineTest, EmptySongStopsAtTheFirstStepAndTempoChangesMoveTheCursor)
{
    // With no tracks the first step ends the run. Draining the queue runs what the step handed to
    // the main thread before the mode is read.
    play();
    run(0);
    m_queue.drain();
    EXPECT_EQ(m_view.iPlayMode, 0);

    Track& t = addTrack(36);
    // A note at measure 50 keeps the run going through these steps.
    addNote(t, 50, 0);
    play();
    run(1000); // half a measure at 120
    EXPECT_EQ(m_view.iCurMeas, 0);
    EXPECT_NEAR(m_view.iCurClock, 240, 1);
    {
        // The tempo is changed under the play lock that the engine's steps use.
        std::lock_guard<std::recursive_mutex> lock(m_view.playLock());
        m_view.set1.setBaseTempo(240);
    }
    // The position is recomputed from elapsed milliseconds. 1000 ms is clock 240 at 120, but at
    // 240 it is four beats, which is measure 1, clock 0.
    run(0); // the same milliseconds are a whole measure at 240
    EXPECT_EQ(m_view.iCurMeas, 1);
    EXPECT_LE(m_view.iCurClock, 1);
}

// A sink that checks, from another thread, that the play lock is free while it is called.
class LockProbeSink : public SeqNoteSink
{
public:
    explicit LockProbeSink(SequencerView& view) : m_view(view) {}
    void NoteOn(int, int) override { probe(); }
    void NoteOff(int, int) override { probe(); }
    // Counts of sink calls made while the play lock was free or held.
    int free = 0, held = 0;

private:
    // The try runs on another thread because a recursive mutex held by this thread would still be
    // granted to it. get waits for the answer.
    void probe()
    {
        auto taken = std::async(std::launch::async, [this] {
            std::unique_lock<std::recursive_mutex> lock(m_view.playLock(), std::try_to_lock);
            return lock.owns_lock();
        });
        (taken.get() ? free : held) += 1;
    }
    SequencerView& m_view;
};

TEST_F(PlayEngineTest, NotesAreMadeWithThePlayLockFree)
{
    LockProbeSink probe(m_view);
    m_view.setNoteSink(&probe);
    Track& t = addTrack(36, 40, 50);
    addNote(t, 0, 0, 100, 60);
    play();
    run(500, true);
    // A gate of 60 with off instrument 40 gives three calls: the note-on, its release and the off
    // strike.
    EXPECT_EQ(probe.free, 3);
    EXPECT_EQ(probe.held, 0);
    // The probe is local, so the fixture's sink is put back.
    m_view.setNoteSink(&m_sink);
}

} // namespace
} // namespace korvo::test
