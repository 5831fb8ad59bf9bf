// The kit-list import: names, notes, levels and pans of the listed slots go into the tracks
// of the same number; nothing else of the kit changes.
#include "SongTestSupport.h"

#include "engine/file/KitList.h"
#include "engine/model/KitGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace korvo::test {
namespace {

// slot is the zero-based track index. level and pan are the 0..127 values the track should hold
// after the import.
struct SlotResult
{
    int slot;
    std::string name;
    int note, level, pan;
};

// songTracks is the track count after the resize, so slots past the song's end can be tested.
// changed lists the only tracks the import may alter.
struct ImportCase
{
    const char* name;
    std::string list;
    int songTracks;
    std::vector<SlotResult> changed; // every other track stays as the drum map made it
};

class KitImportTest : public SongFileTest, public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(KitImportTest, CopiesListedSlotsIntoTracks)
{
    const ImportCase& c = GetParam();
    song().SetDefaultDrumMap();
    song().tracks.resize(static_cast<std::size_t>(c.songTracks));
    // A copy of the song before the import, to compare the tracks the import must leave alone.
    const SequencerData before = *song().Clone();
    int notes[16];
    // The kit's note table is saved here, because the import may rename and renote tracks but must
    // not touch gNoteNo.
    std::copy(std::begin(gNoteNo), std::end(gNoteNo), notes);
    writeFile(path("kit.allprm"), c.list);

    song().ImportDrum(path("kit.allprm"));

    std::vector<bool> touched(16, false);
    for (const SlotResult& r : c.changed) {
        SCOPED_TRACE(r.slot);
        const Track& t = *song().tracks[static_cast<std::size_t>(r.slot)];
        EXPECT_EQ(t.sName, r.name);
        EXPECT_EQ(t.iNote, r.note);
        EXPECT_EQ(t.iChVolume, r.level);
        EXPECT_EQ(t.iPan, r.pan);
        // Level l gives l / 127 (127 gives 1.0). Pans up to 64 are divided by 128 and higher pans
        // by 127, so 64 gives exactly 0.5, 32 gives 0.25 and 127 gives 1.0.
        EXPECT_EQ(gInstLevel[r.slot], r.level / 127.0);
        EXPECT_EQ(gInstPan[r.slot], r.pan <= 64 ? r.pan / 128.0 : r.pan / 127.0);
        touched[static_cast<std::size_t>(r.slot)] = true;
    }
    for (std::size_t t = 0; t < song().tracks.size(); ++t) {
        if (touched[t])
            continue;
        EXPECT_EQ(song().tracks[t]->sName, before.tracks[t]->sName) << t;
        EXPECT_EQ(song().tracks[t]->iNote, before.tracks[t]->iNote) << t;
        // Untouched slots must read level 1.0 and pan 0.5.
        EXPECT_EQ(gInstLevel[t], 1.0) << t;
        EXPECT_EQ(gInstPan[t], 0.5) << t;
    }
    EXPECT_TRUE(std::equal(std::begin(gNoteNo), std::end(gNoteNo), notes));
    // One "PrmUpdate" post is expected for each changed slot and none for a list that changes
    // nothing.
    EXPECT_EQ(posted("PrmUpdate"), static_cast<int>(c.changed.size()));
    // The kit list's path is recorded only when at least one slot changed.
    EXPECT_EQ(m_view.set1.getAllPrmName(), c.changed.empty() ? "" : path("kit.allprm"));
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

std::vector<ImportCase> importCases()
{
    using korvo::file::makeKitListLine;
    // Sixteen pieces name slot 99, which is skipped. A seventeenth piece names a valid slot 1,
    // which must still be ignored because only the first sixteen pieces are read.
    std::string seventeen;
    for (int slot = 1; slot <= 16; ++slot)
        seventeen += "99,x,1\n";
    seventeen += "1,Late.prm,99\n";
    // In the first case, levels 1.0, 0.5 and 0.0 come back as 127, 63 and 0, and pans 0.5, 0.25
    // and 1.0 as 64, 32 and 127. A line with three fields gets level 100 and pan 64. A line with
    // six fields is read for its name and note only. With eight tracks, only slot 8 (track 7) of
    // the three listed exists.
    return {
        {"save-all dialog lines",
         makeKitListLine(1, "Kick", 36, 1.0, 0.5) +
             makeKitListLine(2, "Käse Snare", 40, 0.5, 0.25) +
             makeKitListLine(16, "Clap", 39, 0.0, 1.0),
         16,
         {{0, "Kick", 36, 127, 64}, {1, "Käse Snare", 40, 63, 32}, {15, "Clap", 39, 0, 127}}},
        {"three LF lines and the empty fourth piece",
         "1,A.prm,30,10,0\n2,B.x.prm,31,20,65\n3,C,32\n",
         16,
         {{0, "A", 30, 10, 0}, {1, "B.x", 31, 20, 65}, {2, "C", 32, 100, 64}}},
        {"slots 0 and 17 are skipped", "0,A.prm,30\n17,B.prm,31\n", 16, {}},
        {"slots past the int range are skipped",
         "-99999999999999999999,A.prm,30\n99999999999999999999,B.prm,31\n",
         16,
         {}},
        {"four fields give pan 64", "4,D.prm,33,90\n", 16, {{3, "D", 33, 90, 64}}},
        {"six fields give level 100 and pan 64", "5,E.prm,34,1,2,3\n", 16, {{4, "E", 34, 100, 64}}},
        {"two fields are skipped", "6,F.prm\n", 16, {}},
        {"slots beyond the song's tracks",
         "8,G.prm,1\n9,H.prm,2\n16,I.prm,3\n",
         8,
         {{7, "G", 1, 100, 64}}},
        {"only the first sixteen pieces", seventeen, 16, {}},
        {"carriage returns alone end lines",
         "1,A.prm,30,10,0\r2,B.prm,31,20,65\r\r3,C,32",
         16,
         {{0, "A", 30, 10, 0}, {1, "B", 31, 20, 65}, {2, "C", 32, 100, 64}}},
        {"mixed line ends",
         "1,A.prm,30\r\n2,B.prm,31,20\n3,C.prm,32,1,2\r",
         16,
         {{0, "A", 30, 100, 64}, {1, "B", 31, 20, 64}, {2, "C", 32, 1, 2}}},
        {"a leading byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "1,A.prm,30,10,0\r\n2,B.prm,31\r\n",
         16,
         {{0, "A", 30, 10, 0}, {1, "B", 31, 100, 64}}},
        {"a byte-order mark after the start stays",
         "1,A.prm,30\r\n\xEF\xBB\xBF"
         "2,B.prm,31\r\n",
         16,
         {{0, "A", 30, 100, 64}}},
        {"invalid UTF-8 changes nothing", "1,A\xff.prm,30,10,0\n", 16, {}},
        {"empty file", "", 16, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Lists, KitImportTest, ::testing::ValuesIn(importCases()));

// Every reader of a level and pan field: the kit loader, the song reader and the song's
// import. A field outside 0..127 gives the nearest end (a downloaded kit must not be able to
// drive a slot past full scale, or its pan past a channel); a field inside reads exactly as
// the division gives it.
TEST_F(SongFileTest, LevelsAndPansReadFromFilesStayInRange)
{
    // level and pan are the raw field texts. slotLevel and slotPan are the values expected in slot
    // 3, which is index 2.
    struct Case
    {
        std::string level, pan;
        double slotLevel, slotPan;
    };
    // Sample traces: "128" clamps to 127 and gives 1.0. Pan "1" is at most 64, so it is divided by
    // 128 and gives 1/128, while "65" gives 65/127.
    const Case cases[] = {
        {"12700", "9999", 1.0, 1.0},      {"-500", "-7", 0.0, 0.0},
        {"128", "128", 1.0, 1.0},         {"99999999999", "-99999999999", 1.0, 0.0},
        {"127", "127", 1.0, 1.0},         {"0", "0", 0.0, 0.0},
        {"100", "64", 100 / 127.0, 0.5},  {"63", "65", 63 / 127.0, 65 / 127.0},
        {"1", "1", 1 / 127.0, 1 / 128.0}, {"126", "126", 126 / 127.0, 126 / 127.0},
    };
    // All three readers put the same fields into slot 3. The kit loader's line ends in CR LF and
    // the import's in LF.
    const std::function<void(const Case&)> readers[] = {
        [&](const Case& c) {
            writeFile(path("kit.allprm"), "3,Snare.prm,38," + c.level + "," + c.pan + "\r\n");
            file::LoadKitParameter(path("kit.allprm"));
        },
        [&](const Case& c) {
            // The three track blocks are identical, so the third track, slot 3, carries the case's
            // level and pan.
            std::string text = "TesselEdit Ver1.3\n44\n120\n\n\n3\n";
            for (int t = 0; t < 3; ++t)
                text += "Track Ver1.2\nT\n36\n-1\n50\n0\n" + c.level + "\nFalse\nFalse\n0\n" +
                        c.pan + "\n";
            writeFile(path("song.seqkorvo"), text);
            EXPECT_TRUE(song().Read(path("song.seqkorvo")));
        },
        [&](const Case& c) {
            writeFile(path("kit.allprm"), "3,Snare.prm,38," + c.level + "," + c.pan + "\n");
            song().ImportDrum(path("kit.allprm"));
        },
    };
    const char* const names[] = {"kit loader", "song reader", "song import"};
    for (std::size_t r = 0; r < std::size(readers); ++r) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(names[r]) + ": " + c.level + ", " + c.pan);
            freshSong();
            // Neither 0.25 nor 0.75 is among the expected values, so a reader that leaves the slot
            // unchanged fails.
            gInstLevel[2] = 0.25;
            gInstPan[2] = 0.75;
            readers[r](c);
            EXPECT_EQ(gInstLevel[2], c.slotLevel);
            EXPECT_EQ(gInstPan[2], c.slotPan);
        }
    }
}

} // namespace
} // namespace korvo::test
