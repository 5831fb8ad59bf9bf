// The sequencer's edit commands: copying and inserting measures, erasing, fitting gates,
// undo snapshots.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace korvo::test {
namespace {

using Positions = std::vector<std::pair<int, int>>; // (measure, clock) in list order

// Clearing the tracks in SetUp makes each test's first addTrack or trackOf produce track 0, which
// is the index the edit commands below are given.
class EditCommandsTest : public PlayEngineTest
{
protected:
    void SetUp() override
    {
        PlayEngineTest::SetUp();
        song().tracks.clear();
    }

    // A track whose list holds these notes as given (not sorted).
    Track& trackOf(const Positions& notes, int duration = 0)
    {
        // The notes are pushed in the given order with velocity 100, so a case can hand a command
        // an unsorted list and check how it copes.
        Track& track = addTrack(36);
        for (const auto& [meas, clock] : notes)
            track.seq.push_back(std::make_shared<DrumNote>(meas, clock, 100, duration, 0));
        return track;
    }

    // Returns (measure, clock) in list order, so each expectation checks the order the command
    // left as well as the set of notes.
    static Positions positions(const Track& track)
    {
        Positions out;
        for (const auto& note : track.seq)
            out.emplace_back(note->iMeasure, note->iClock);
        return out;
    }
};

// CopyEvents(track, source, destination, count) clears the destination measures and then copies
// the source measures into them.
TEST_F(EditCommandsTest, CopyMeasuresReplacesTheDestination)
{
    struct Case
    {
        const char* what;
        Positions notes;
        int src, dst, len;
        Positions expected;
    };
    // Trace of the first case: measures 5 and 6 lose 5:50 and 6:60, and copies of 1:10 and 2:20
    // land at 5:10 and 6:20, while 9:90 is outside both ranges. In the overlap case, destination
    // 2..3 is cleared first, so 2:20 is gone before the copy and only 1:10 reaches 2:10. With a
    // huge count, 3:0 lies in the cleared destination and only 0:0 is copied.
    const Case cases[] = {
        {"1..2 to 5..6",
         {{1, 10}, {2, 20}, {5, 50}, {6, 60}, {9, 90}},
         1,
         5,
         2,
         {{1, 10}, {2, 20}, {5, 10}, {6, 20}, {9, 90}}},
        {"5 to 2", {{2, 20}, {5, 50}, {5, 55}}, 5, 2, 1, {{2, 50}, {2, 55}, {5, 50}, {5, 55}}},
        {"overlap loses the cleared source",
         {{1, 10}, {2, 20}, {3, 30}},
         1,
         2,
         2,
         {{1, 10}, {2, 10}}},
        {"unordered list keeps the other notes",
         {{5, 50}, {1, 10}, {5, 51}},
         1,
         5,
         1,
         {{1, 10}, {5, 10}}},
        {"measures at the int limit",
         {{INT_MAX - 1, 0}, {INT_MAX, 5}},
         INT_MAX - 1,
         INT_MAX,
         2,
         {{INT_MAX - 1, 0}, {INT_MAX, 0}}},
        {"huge count", {{0, 0}, {3, 0}}, 0, 1, INT_MAX, {{0, 0}, {1, 0}}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty song, so its track is again track 0.
        song().tracks.clear();
        Track& track = trackOf(c.notes);
        m_view.CopyEvents(0, c.src, c.dst, c.len);
        EXPECT_EQ(positions(track), c.expected) << c.what;
    }
    // A missing track: nothing, not even a redraw.
    const int redraws = m_scroll.scoreRedraws;
    m_view.CopyEvents(7, 0, 1, 1);
    EXPECT_EQ(m_scroll.scoreRedraws, redraws);
    EXPECT_TRUE(m_view.backup.getSeqArray().empty()) << "the copy dialog takes the snapshot";
}

// With the current measure at 3, notes from measure 3 on move one measure later (3:0 to 4:0, 7:100
// to 8:100) and 2:0 stays. A note that would pass INT_MAX stops at INT_MAX.
TEST_F(EditCommandsTest, InsertMovesNotesFromTheCurrentMeasureOn)
{
    Track& track = trackOf({{2, 0}, {3, 0}, {7, 100}, {INT_MAX - 1, 0}, {INT_MAX, 0}});
    m_view.iCurMeas = 3;
    m_view.DoInsertMeas(1);
    EXPECT_EQ(positions(track), (Positions{{2, 0}, {4, 0}, {8, 100}, {INT_MAX, 0}, {INT_MAX, 0}}));
    EXPECT_TRUE(m_view.backup.getSeqArray().empty()) << "no snapshot";
}

TEST_F(EditCommandsTest, GateCommandFitsGatesToTheGrid)
{
    m_view.set1.setQuantizedID(3); // 1/8: 60 clocks
    struct Case
    {
        Positions notes;
        int duration;
        std::vector<int> expected;
    };
    // Traces on the 60-clock grid: ends 85, 175 and 135 go to 60, 180 and 120, giving gates 50, 80
    // and 60. An end of 210 goes to 180, giving 170.
    const Case cases[] = {
        {{{0, 10}}, 75, {50}},
        {{{0, 10}}, 5, {20}},                // the end goes to 0: raised to 20
        {{{0, 10}, {0, 100}}, 75, {50, 80}}, // next note after the new end
        {{{0, 10}, {0, 60}}, 75, {20, 60}},  // next note at the new end: one grid less, min 20
        {{{0, 10}, {0, 40}}, 200, {170, 200}},
        {{{INT_MAX, 479}}, INT_MAX, {INT_MAX - 6}}, // values from a file: no overflow
    };
    for (const auto& c : cases) {
        song().tracks.clear();
        Track& track = trackOf(c.notes, c.duration);
        // The refusal test shows that a track without an off instrument is refused as not in Gate
        // mode, so each case sets one.
        track.iOffInstrument = 2;
        m_view.iSelectedTrack = 0;
        // Scripts the answer to the confirmation with the first button, "Yes".
        m_dialogs.scriptAlert(0);
        m_view.MenuItemGateTime_Click();
        std::vector<int> durations;
        for (const auto& note : track.seq)
            durations.push_back(note->iDuration);
        EXPECT_EQ(durations, c.expected) << c.notes.size() << " " << c.duration;
    }
    // Each confirmed gate command takes one undo snapshot, one per case.
    EXPECT_EQ(m_view.backup.getSeqArray().size(), std::size(cases));
}

TEST_F(EditCommandsTest, GateCommandRefusesWithoutTrackGateModeOrConsent)
{
    Track& track = trackOf({{0, 10}}, 75);
    m_view.iSelectedTrack = -1;
    m_view.MenuItemQuantizeGate_Click();
    m_view.iSelectedTrack = 1; // beyond the song
    m_view.MenuItemQuantizeGate_Click();
    m_view.iSelectedTrack = 0; // no off instrument
    m_view.MenuItemQuantizeGate_Click();
    track.iOffInstrument = 0;
    m_dialogs.scriptAlert(1); // no
    m_view.MenuItemQuantizeGate_Click();

    EXPECT_EQ(alertTexts(),
              (std::vector<std::string>{"No track is selected", "No track is selected",
                                        "This track isn't set to Gate mode?",
                                        "Quantize all notes in the selected track ?"}));
    const auto question = m_dialogs.alerts().back();
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(track.seq[0]->iDuration, 75);
    EXPECT_TRUE(m_view.backup.getSeqArray().empty());
    // With no snapshot taken, the undo menu item stays disabled.
    EXPECT_FALSE(m_view.controls().mUndoItemEnabled);
}

TEST_F(EditCommandsTest, TenUndosRestoreTheLastTenEditsWhilePlaying)
{
    addTrack(36);
    addNote(addTrack(38), 50, 0); // keeps the song playing
    // Eleven erase edits: before edit e the track holds 11 - e notes.
    for (int i = 0; i < 11; ++i)
        addNote(*song().tracks[0], i, 0);
    // Each erase takes a snapshot and clears the selection, so the loop reselects track 0 before
    // every erase.
    for (int e = 0; e < 11; ++e) {
        m_view.iSelectedTrack = 0;
        m_view.DoEraseNote(0, 0);
        EXPECT_EQ(m_view.iSelectedTrack, -1);
    }
    EXPECT_TRUE(song().tracks[0]->seq.empty());
    EXPECT_TRUE(m_view.controls().mUndoItemEnabled);

    play();
    run(10);
    const int measure = m_view.iCurMeas;
    // Undo u restores the song as it was before edit 11 - u, so it has u notes. After the tenth
    // undo the item is disabled: only ten snapshots are kept, and the eleven-note state cannot be
    // reached.
    for (int u = 1; u <= 10; ++u) {
        m_view.undo();
        EXPECT_EQ(song().tracks[0]->seq.size(), static_cast<std::size_t>(u));
        EXPECT_EQ(m_view.controls().mUndoItemEnabled, u < 10);
    }
    EXPECT_EQ(m_view.iPlayMode, 1);
    EXPECT_EQ(m_view.iCurMeas, measure);
    const int loads = m_scroll.loads;
    // An undo past the tenth leaves the ten-note song in place but still reloads the score view
    // once.
    m_view.undo();
    EXPECT_EQ(song().tracks[0]->seq.size(), 10u);
    EXPECT_EQ(m_scroll.loads, loads + 1);
    run(10); // the transport goes on in the restored song
    EXPECT_EQ(m_view.iPlayMode, 1);
}

} // namespace
} // namespace korvo::test
