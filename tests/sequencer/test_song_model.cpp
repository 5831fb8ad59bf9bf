// The song model: time-ordered insertion, removal, deep copies, the undo history and the
// default drum map with its demo pattern.
#include "app/sequencer/SequencerView.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Position = std::pair<int, int>;

// Lists each note's (measure, clock) pair in stored order, so the expected order can be compared
// in one check.
std::vector<Position> positions(const Track& track)
{
    std::vector<Position> out;
    for (const auto& n : track.seq)
        out.emplace_back(n->iMeasure, n->iClock);
    return out;
}

struct AddCase
{
    const char* name;
    std::vector<Position> adds;
    std::vector<int> indices; // what each Add returned
    std::vector<Position> order;
};

// Add sorts by measure, then by clock, and returns the index it used. A note equal to existing
// ones goes after them: three notes at (0, 10) get 0, 1 and 2, then (0, 5) gets 0.
TEST(TrackTest, AddKeepsTimeOrderAndPutsEqualPositionsLast)
{
    const AddCase cases[] = {
        {"empty track", {{3, 5}}, {0}, {{3, 5}}},
        {"later measure first",
         {{1, 0}, {0, 100}, {0, 50}},
         {0, 0, 0},
         {{0, 50}, {0, 100}, {1, 0}}},
        {"before the last note",
         {{0, 0}, {0, 200}, {0, 100}},
         {0, 1, 1},
         {{0, 0}, {0, 100}, {0, 200}}},
        {"after two at one position",
         {{0, 10}, {0, 10}, {0, 10}, {0, 5}},
         {0, 1, 2, 0},
         {{0, 5}, {0, 10}, {0, 10}, {0, 10}}},
        {"negative and huge positions",
         {{0, 0}, {-1, 600}, {2147483647, 0}},
         {0, 0, 2},
         {{-1, 600}, {0, 0}, {2147483647, 0}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        std::vector<int> indices;
        for (const Position& p : c.adds)
            indices.push_back(track.Add(std::make_shared<DrumNote>(p.first, p.second, 100, 0, 0)));
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(positions(track), c.order);
    }

    // The note added last at a shared position is the one after the others.
    Track track;
    auto first = std::make_shared<DrumNote>(0, 10, 1, 0, 0);
    auto second = std::make_shared<DrumNote>(0, 10, 2, 0, 0);
    track.Add(first);
    // Two notes that differ only in velocity show that the later one is placed after the earlier,
    // and that the stored pointer is the same object that was passed in.
    EXPECT_EQ(track.Add(second), 1);
    EXPECT_EQ(track.seq[1], second);
}

TEST(TrackTest, DeleteRefusesIndicesOutsideTheList)
{
    Track track;
    // Delete answers false, rather than failing, for an empty list, for negative indices and for
    // indices at or past the size.
    EXPECT_FALSE(track.Delete(0)); // no notes at all
    track.Add(std::make_shared<DrumNote>());
    for (int bad : {-1, 1, 2147483647})
        EXPECT_FALSE(track.Delete(bad)) << bad;
    EXPECT_EQ(track.seq.size(), 1u);
    EXPECT_TRUE(track.Delete(0));
    EXPECT_TRUE(track.seq.empty());
}

// Clone copies the name, note, offsets, mute and solo. It resets the volume controller to 0, the
// volume to 100 and the pan to 64, whatever the source held.
TEST(TrackTest, CloneCopiesNotesDeeplyAndResetsVolumeAndPan)
{
    Track track("Snare", 38);
    track.iOffInstrument = 40;
    track.iOffLevel = 70;
    track.bMute = true;
    track.bSolo = true;
    track.iChVolumeCC = 7;
    track.iChVolume = 90;
    track.iPan = 10;
    track.Add(std::make_shared<DrumNote>(1, 2, 3, 4, 1));

    const auto copy = track.Clone();
    EXPECT_EQ(copy->sName, "Snare");
    EXPECT_EQ(copy->iNote, 38);
    EXPECT_EQ(copy->iOffInstrument, 40);
    EXPECT_EQ(copy->iOffLevel, 70);
    EXPECT_TRUE(copy->bMute);
    EXPECT_TRUE(copy->bSolo);
    EXPECT_EQ(copy->iChVolumeCC, 0);
    EXPECT_EQ(copy->iChVolume, 100);
    EXPECT_EQ(copy->iPan, 64);
    ASSERT_EQ(copy->seq.size(), 1u);
    // The copy holds new note objects, so raising its velocity to 127 leaves the original at 3.
    EXPECT_NE(copy->seq[0], track.seq[0]);
    copy->seq[0]->iVelocity = 127;
    EXPECT_EQ(track.seq[0]->iVelocity, 3);
    EXPECT_EQ(copy->seq[0]->iDuration, 4);
    EXPECT_EQ(copy->seq[0]->iOffSound, 1);
}

TEST(SequencerDataTest, DefaultDrumMapAndDemoPatternInTimeOrder)
{
    SequencerView view;
    SequencerData& song = *view.getSeq();
    song.SetDefaultDrumMap();
    song.SetDummyData();
    ASSERT_EQ(song.tracks.size(), 16u);
    // Demo note counts per track. Tracks 5 to 8 and 10 to 15 get no notes.
    const std::size_t counts[16] = {12, 8, 2, 2, 2, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0};
    for (std::size_t t = 0; t < 16; ++t) {
        const Track& track = *song.tracks[t];
        EXPECT_EQ(track.seq.size(), counts[t]) << t;
        for (std::size_t i = 1; i < track.seq.size(); ++i)
            EXPECT_LT(Track::CompareTime(*track.seq[i - 1], *track.seq[i]), 0) << t << " " << i;
    }
    EXPECT_EQ(song.tracks[2]->sName, "Low Tom");
    EXPECT_EQ(song.tracks[2]->iNote, 45);
    EXPECT_EQ(song.tracks[9]->seq[8]->iVelocity, 110); // measure 1, clock 0

    // Clear empties every track's notes but keeps all 16 tracks of the drum map.
    song.Clear();
    EXPECT_EQ(song.tracks.size(), 16u);
    for (const auto& track : song.tracks)
        EXPECT_TRUE(track->seq.empty());
}

TEST(SequencerDataTest, CloneSharesTheViewButNoTrackOrNote)
{
    SequencerView view;
    SequencerData& song = *view.getSeq();
    song.SetDefaultDrumMap();
    song.SetDummyData();
    song.fCurTempo = 98.5;
    song.iCurMeas = 3;
    song.iCurClock = 17;
    song.iCurSelTrack = 2;
    song.iCurSelNote = 1;

    const auto copy = song.Clone();
    // The copy keeps the same parent view and the cursor and selection fields, but holds its own
    // tracks: emptying the copy's first track leaves the original's 12 notes.
    EXPECT_EQ(copy->parent, &view);
    EXPECT_EQ(copy->fCurTempo, 98.5);
    EXPECT_EQ(copy->iCurMeas, 3);
    EXPECT_EQ(copy->iCurClock, 17);
    EXPECT_EQ(copy->iCurSelTrack, 2);
    EXPECT_EQ(copy->iCurSelNote, 1);
    ASSERT_EQ(copy->tracks.size(), 16u);
    EXPECT_NE(copy->tracks[0], song.tracks[0]);
    copy->tracks[0]->seq.clear();
    EXPECT_EQ(song.tracks[0]->seq.size(), 12u);
}

TEST(SeqBackupTest, KeepsTheTenNewestAsCopies)
{
    SequencerView view;
    SequencerData song(&view);
    song.SetDefaultDrumMap();
    // Eleven saves with values 0 to 10. Only the ten newest (1 to 10) stay in the history.
    for (int i = 0; i < 11; ++i) {
        song.iCurMeas = i;
        song.tracks[0]->sName = std::to_string(i);
        view.backup.Save(song); // edits after this must not reach the snapshot
    }
    ASSERT_EQ(view.backup.getSeqArray().size(), 10u);

    for (int expected = 10; expected >= 1; --expected) {
        // Each Restore takes the newest remaining snapshot, from 10 down to 1, and puts it into
        // the view's song.
        ASSERT_TRUE(view.backup.Restore());
        EXPECT_EQ(view.getSeq()->iCurMeas, expected);
        EXPECT_EQ(view.getSeq()->tracks[0]->sName, std::to_string(expected));
    }
    // With the history empty, Restore answers false and the song stays at the last snapshot
    // restored.
    EXPECT_FALSE(view.backup.Restore());
    EXPECT_EQ(view.getSeq()->iCurMeas, 1);
}

} // namespace
