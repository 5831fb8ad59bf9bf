// MIDI recording: which notes are shown and recorded where, the quantize grid, a note
// recorded ahead of the player not sounding twice, and each take being one undo step.
#include "PlayTestSupport.h"

#include "app/sequencer/SeqPaneLists.h"
#include "platform/midi/LoopbackMidiPorts.h"
#include "platform/midi/MidiLib.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {

using RecordingTest = PlayEngineTest;

TEST_F(RecordingTest, QuantizeSnapsToTheNearestPointOfTheMeasureGrid)
{
    struct Case
    {
        int id, meas, clock;
        int toMeas, toClock;
    };
    const Case cases[] = {
        {3, 0, 29, 0, 0},   {3, 0, 30, 0, 60}, {3, 0, 450, 1, 0},
        {4, 2, 44, 2, 30},  {4, 2, 45, 2, 60}, {0, 0, 239, 0, 0},
        {0, 0, 240, 1, 0},  {0, 5, 479, 6, 0}, {7, 0, 4, 0, 3},
        {99, 0, 30, 0, 60}, {-1, 0, 29, 0, 0}, {0, 2147483647, 300, 2147483647, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.meas << ":" << c.clock);
        m_view.set1.setQuantizedID(c.id);
        int meas = c.meas, clock = c.clock;
        m_view.Quantize(meas, clock);
        EXPECT_EQ(meas, c.toMeas);
        EXPECT_EQ(clock, c.toClock);
    }
}

TEST_F(RecordingTest, NoteOnsAreShownAndRecordedIntoTheFirstTrackOfTheirNote)
{
    struct Case
    {
        const char* name;
        int status, note, velocity;
        bool recording, quantize;
        const char* status2; // status field 2 afterwards
        int track;           // track that gets the note, or -1
        int meas, clock;
    };
    const Case cases[] = {
        {"recorded as played", 0x99, 36, 90, true, false, "24, 5A", 0, 2, 37},
        {"quantized to 1/8", 0x90, 38, 100, true, true, "26, 64", 2, 2, 60},
        {"any channel", 0x9F, 38, 1, true, false, "26, 01", 2, 2, 37},
        {"no track plays it", 0x90, 99, 64, true, false, "63, 40", -1, 0, 0},
        {"not recording", 0x90, 36, 100, false, false, "24, 64", -1, 0, 0},
        {"velocity 0", 0x90, 36, 0, true, false, "", -1, 0, 0},
        {"note-off", 0x80, 36, 64, true, false, "", -1, 0, 0},
        {"controller", 0xB0, 7, 100, true, false, "", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song().tracks.clear();
        addTrack(36);
        addTrack(37);
        addTrack(38);
        addTrack(36);
        m_view.ShowStatus(1, "");
        m_view.onQuantizeSw(c.quantize ? 1 : 0);
        m_view.iRecMode = c.recording ? 1 : 0;
        m_view.iCurMeas = 2;
        m_view.iCurClock = 37;
        const int grid = m_scroll.scoreRedraws;

        m_view.OnMidi(c.status, c.note, c.velocity);

        EXPECT_EQ(m_view.controls().mStatusLabel2, c.status2);
        for (int t = 0; t < 4; ++t) {
            const Track& track = *song().tracks[static_cast<std::size_t>(t)];
            if (t != c.track) {
                EXPECT_TRUE(track.seq.empty()) << t;
                continue;
            }
            ASSERT_EQ(track.seq.size(), 1u);
            const DrumNote& n = *track.seq[0];
            EXPECT_EQ(n.iMeasure, c.meas);
            EXPECT_EQ(n.iClock, c.clock);
            EXPECT_EQ(n.iVelocity, c.velocity);
            EXPECT_EQ(n.iDuration, 0);
            EXPECT_EQ(n.iOffSound, 0);
        }
        EXPECT_EQ(m_scroll.scoreRedraws - grid, c.track >= 0 ? 1 : 0);
        EXPECT_TRUE(m_sink.calls().empty()); // recording sounds nothing itself
    }
}

TEST_F(RecordingTest, NoteRecordedAheadOfThePlayerIsNotSoundedAgain)
{
    Track& t = addTrack(36);
    addNote(t, 0, 0, 100);
    addNote(t, 1, 0, 100);
    m_view.iRecMode = 1;
    m_view.DoStart();
    run(10);                     // the first note sounds, the player waits for 1:0
    m_view.OnMidi(0x90, 36, 77); // recorded at about 0:2, before the next note
    ASSERT_EQ(t.seq.size(), 3u);
    EXPECT_EQ(t.seq[1]->iVelocity, 77);
    run(2100);
    const std::vector<Call> expected = {{0, true, 36, 100}, {2000, true, 36, 100}};
    EXPECT_EQ(m_sink.calls(), expected);
    EXPECT_EQ(m_view.iRecMode, 1); // recording runs on past the last note
}

TEST_F(RecordingTest, QuantizeControlsFollowTheSettings)
{
    m_settings.setInt("iQuantizeId", 42);
    m_settings.setBool("bQuantze", true);
    m_view.set1.initData();
    m_view.loadQuantizeControls();
    const SeqControlState& c = m_view.controls();
    ASSERT_EQ(c.mQuantizeComboItems.size(), 14u);
    EXPECT_EQ(c.mQuantizeComboItems[3], "1/8");
    EXPECT_EQ(c.mQuantizeComboItems[13], "1/64 Triplet");
    EXPECT_EQ(c.mQuantizeComboSelection, 3); // a damaged id shows and works as 1/8
    EXPECT_EQ(c.mQuantizeSw, 1);
    EXPECT_EQ(m_view.set1.getQuantizedID(), 42); // kept until the user picks

    m_view.onQuantizeCombo(14);
    EXPECT_EQ(m_view.set1.getQuantizedID(), 42);
    m_view.onQuantizeCombo(8);
    EXPECT_EQ(m_view.set1.getQuantizedID(), 8);
    m_view.onQuantizeSw(0);
    EXPECT_FALSE(m_view.set1.getQuantize());
}

// The hub with the shared MIDI library over a loopback holding one source, "Pads".
class RecordTransportTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        MidiLib::releaseSharedInstance();
        MidiLib::setPortsFactory(
            [this](MidiPortsListener& listener, std::string&) { return m_hub.open(listener); });
        m_hub.addSource("Pads");
        m_lib = MidiLib::sharedInstance();
        ASSERT_NE(m_lib, nullptr);
        m_lib->searchDevice();
        m_view.setMMidiLib(m_lib);
    }

    void TearDown() override
    {
        m_view.setMMidiLib(nullptr);
        m_queue.drain();
        MidiLib::releaseSharedInstance();
        MidiLib::setPortsFactory(nullptr);
        RecordingTest::TearDown();
    }

    LoopbackMidiHub m_hub;
    MidiLib* m_lib = nullptr;
};

TEST_F(RecordTransportTest, RecordStartsOnlyWithAConnectedInputPort)
{
    addNote(addTrack(36), 4, 0);

    m_view.changeValue(6); // no port connected yet
    EXPECT_EQ(m_view.iRecMode, 0);
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"No MIDI IN port specified"}));

    ASSERT_TRUE(m_lib->selectInputDevice(0));
    m_view.changeValue(6);
    EXPECT_EQ(m_view.iRecMode, 1);
    EXPECT_EQ(m_view.iPlayMode, 0);
    EXPECT_EQ(m_view.controls().mBtnRec, 1);
    EXPECT_EQ(m_view.controls().mBtnPlay, 1);
    EXPECT_EQ(m_view.controls().mBtnStop, 0);
    m_view.changeValue(6); // record while recording: everything released, no stop
    EXPECT_EQ(m_view.iRecMode, 0);
    EXPECT_EQ(m_view.controls().mBtnRec + m_view.controls().mBtnPlay + m_view.controls().mBtnStop,
              0);
}

TEST_F(RecordTransportTest, EachTakeIsOneUndoStepAfterTheEditsBeforeIt)
{
    Track& kick = addTrack(36);
    Track& snare = addTrack(38);
    const auto notes = [](const Track& t) { return t.seq.size(); };
    ASSERT_TRUE(m_lib->selectInputDevice(0));
    // A take of `count` notes, one every 50 ms, alternating kick and snare.
    const auto take = [this](int count) {
        m_view.changeValue(6);
        for (int i = 0; i < count; ++i) {
            run(50);
            m_view.OnMidi(0x99, i % 2 == 0 ? 36 : 38, 100);
        }
        m_view.changeValue(5);
    };

    // A note drawn with the pencil (clock 240 of measure 0, kick's row).
    m_view.iEditMode = 1;
    seq::scoreMouseDown(m_view, 120.0, 10.0, true);
    ASSERT_EQ(notes(kick), 1u);
    const auto steps = m_view.backup.getSeqArray().size();

    take(0); // recording nothing leaves no empty step
    EXPECT_EQ(m_view.backup.getSeqArray().size(), steps);
    take(8);
    take(3);
    EXPECT_EQ(notes(kick), 1u + 4 + 2);
    EXPECT_EQ(notes(snare), 4u + 1);
    EXPECT_EQ(m_view.backup.getSeqArray().size(), steps + 2);

    m_view.undo(); // the second take
    EXPECT_EQ(notes(*song().tracks[0]), 1u + 4);
    EXPECT_EQ(notes(*song().tracks[1]), 4u);
    m_view.undo(); // the first take; the drawn note stays
    ASSERT_EQ(notes(*song().tracks[0]), 1u);
    EXPECT_EQ(song().tracks[0]->seq[0]->iClock, 240);
    EXPECT_TRUE(song().tracks[1]->seq.empty());
    EXPECT_TRUE(m_view.controls().mUndoItemEnabled);

    // An undo in the middle of a take: the notes after it are a step of their own.
    m_view.changeValue(6);
    run(50);
    m_view.OnMidi(0x99, 38, 100);
    m_view.undo();
    run(50);
    m_view.OnMidi(0x99, 38, 100);
    m_view.changeValue(5);
    EXPECT_EQ(notes(*song().tracks[1]), 1u);
    m_view.undo();
    EXPECT_EQ(notes(*song().tracks[0]), 1u) << "the drawn note is kept";
    EXPECT_TRUE(song().tracks[1]->seq.empty());
}

} // namespace
} // namespace korvo::test
