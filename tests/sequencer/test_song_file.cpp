// The song file: the exact bytes written, tolerant reading of old, damaged and hostile
// files, and failed writes that leave the target alone.
#include "SongTestSupport.h"

#include "engine/model/KitGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

namespace korvo::test {
namespace {

using SongFileWriteTest = SongFileTest;

// The writer's output is compared byte for byte with the golden file, so any change to the format
// or to the fresh song fails here.
TEST_F(SongFileWriteTest, FreshSongIsTheGoldenFileByteForByte)
{
    const std::string golden = readFile(dataPath("Fresh.seqkorvo"));
    ASSERT_FALSE(golden.empty());
    ASSERT_TRUE(freshSong().Write(path("fresh.seqkorvo")));
    EXPECT_EQ(readFile(path("fresh.seqkorvo")), golden);

    // Read into an empty song and written again: the same bytes.
    song().tracks.clear();
    SeqReadOutcome outcome{};
    ASSERT_TRUE(song().Read(dataPath("Fresh.seqkorvo"), &outcome));
    EXPECT_EQ(outcome, SeqReadOutcome::read);
    EXPECT_EQ(song().fCurTempo, 120.0);
    ASSERT_TRUE(song().Write(path("again.seqkorvo")));
    EXPECT_EQ(readFile(path("again.seqkorvo")), golden);
    // Across the write, read and second write, exactly one "PrmUpdate" is posted and no alert is
    // shown.
    EXPECT_EQ(posted("PrmUpdate"), 1);
    EXPECT_TRUE(m_dialogs.alerts().empty());
}

TEST_F(SongFileWriteTest, RoundTripKeepsTracksLevelsPansAndText)
{
    SequencerData& s = song();
    // The tracks cover a non-ASCII name with a comma, a plain name, an empty name with a negative
    // note, and a name containing a decimal point.
    s.tracks.push_back(std::make_shared<Track>("Käse, 鼓", 36));
    s.tracks.push_back(std::make_shared<Track>("Off", 40));
    s.tracks.push_back(std::make_shared<Track>("", -5));
    s.tracks.push_back(std::make_shared<Track>("Pan 1.0", 0));
    Track& first = *s.tracks[0];
    first.iOffInstrument = 41;
    first.iOffLevel = -3;
    first.bMute = true;
    first.iChVolumeCC = 7;
    first.Add(std::make_shared<DrumNote>(2, 479, 127, 960, 1));
    // This note has a negative measure, a velocity above 127 and a negative duration. The round
    // trip expects all of them back unchanged, and sorted by time, first.
    first.Add(std::make_shared<DrumNote>(-1, 0, 200, -4, 0));
    s.tracks[1]->bSolo = true;
    const double levels[4] = {1.0, 0.5, 0.0, 0.25};
    const double pans[4] = {0.5, 0.0, 0.25, 1.0};
    // gInstLevel and gInstPan are per-track globals. They are set here and overwritten with 0.9
    // before the reread, so every value checked after it must come from the file.
    for (int t = 0; t < 4; ++t) {
        gInstLevel[t] = levels[t];
        gInstPan[t] = pans[t];
    }
    m_view.set1.setAllPrmName("/kits/Łódź kit.allprm");
    m_view.set1.setBaseTempo(120.7);
    m_view.set1.setTimeSignature(68);
    const std::string file = path("ünïcode.seqkorvo");
    ASSERT_TRUE(s.Write(file));

    // The header is the version line, the meter (68), the tempo, the kit path, an empty line and
    // the track count. The tempo 120.7 is written as 120, so the fraction is dropped rather than
    // rounded.
    EXPECT_EQ(readFile(file).rfind("TesselEdit Ver1.3\n68\n120\n/kits/Łódź kit.allprm\n\n4\n", 0),
              0u);

    for (int t = 0; t < 4; ++t) {
        gInstLevel[t] = 0.9;
        gInstPan[t] = 0.9;
    }
    // The settings are reset so that the meter, tempo and kit path checked after the reread come
    // from the file.
    m_view.set1 = SeqDataMgrSettings();
    SequencerData reread(&m_view);
    ASSERT_TRUE(reread.Read(file));
    ASSERT_EQ(reread.tracks.size(), 4u);
    const Track& r = *reread.tracks[0];
    EXPECT_EQ(r.sName, "Käse, 鼓");
    EXPECT_EQ(r.iNote, 36);
    EXPECT_EQ(r.iOffInstrument, 41);
    EXPECT_EQ(r.iOffLevel, -3);
    EXPECT_TRUE(r.bMute);
    // Only the second track was soloed, so the first reads back without solo.
    EXPECT_FALSE(r.bSolo);
    EXPECT_EQ(r.iChVolumeCC, 0); // not read back
    ASSERT_EQ(r.seq.size(), 2u);
    EXPECT_EQ(r.seq[0]->iMeasure, -1);
    EXPECT_EQ(r.seq[0]->iVelocity, 200);
    EXPECT_EQ(r.seq[0]->iDuration, -4);
    EXPECT_EQ(r.seq[1]->iClock, 479);
    EXPECT_EQ(r.seq[1]->iDuration, 960);
    EXPECT_EQ(r.seq[1]->iOffSound, 1);
    EXPECT_TRUE(reread.tracks[1]->bSolo);
    EXPECT_EQ(reread.tracks[2]->sName, "");
    EXPECT_EQ(reread.tracks[2]->iNote, -5);
    // Levels as 127ths (0.5 gives 63); pans 0, 0.25, 0.5 and 1.0 come back exactly.
    EXPECT_EQ(gInstLevel[0], 1.0);
    // 0.5 × 127 = 63.5 is stored as 63, so the level reads back as 63/127 and not as 0.5.
    EXPECT_EQ(gInstLevel[1], 63 / 127.0);
    EXPECT_EQ(gInstLevel[2], 0.0);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(gInstPan[t], pans[t]) << t;
    EXPECT_EQ(m_view.set1.getAllPrmName(), "/kits/Łódź kit.allprm");
    // Both the stored base tempo and the song's current tempo come back as the integer that was
    // written.
    EXPECT_EQ(m_view.set1.getBaseTempo(), 120.0);
    EXPECT_EQ(m_view.set1.getTimeSignature(), 68);
    EXPECT_EQ(reread.fCurTempo, 120.0);
}

TEST_F(SongFileWriteTest, LineBreaksInTextAreWrittenAsSpaces)
{
    song().tracks.push_back(std::make_shared<Track>("two\nlines\r", 36));
    m_view.set1.setAllPrmName("a\r\nb");
    ASSERT_TRUE(song().Write(path("breaks.seqkorvo")));
    EXPECT_EQ(song().tracks[0]->sName, "two\nlines\r"); // the song keeps its text

    SequencerData reread(&m_view);
    ASSERT_TRUE(reread.Read(path("breaks.seqkorvo")));
    ASSERT_EQ(reread.tracks.size(), 1u);
    // Each CR and each LF becomes one space. So "two\nlines\r" reads back as "two lines ", and
    // "a\r\nb" becomes "a  b" with two spaces.
    EXPECT_EQ(reread.tracks[0]->sName, "two lines ");
    EXPECT_EQ(reread.tracks[0]->iNote, 36);
    EXPECT_EQ(m_view.set1.getAllPrmName(), "a  b");
}

TEST_F(SongFileWriteTest, FailedWriteLeavesTargetAndReportsIt)
{
    freshSong();
    // A folder that does not exist (the tests may run as root, so permissions can't fail it).
    EXPECT_FALSE(song().Write(path("missing/song.seqkorvo")));
    // A failed write creates no folder on its way.
    EXPECT_FALSE(std::filesystem::exists(path("missing")));

    // Text that is not UTF-8 can't be written: the old file stays, nothing else appears.
    writeFile(path("old.seqkorvo"), "old");
    // A 0xFF byte never occurs in UTF-8, so Write refuses. Track index 3 exists because freshSong
    // has 16 tracks.
    song().tracks[3]->sName = "bad \xff name";
    EXPECT_FALSE(song().Write(path("old.seqkorvo")));
    EXPECT_EQ(readFile(path("old.seqkorvo")), "old");
    // The folder still holds only old.seqkorvo, so no temporary or partial file is left behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir))
        ++files;
    EXPECT_EQ(files, 1u);

    // Each of the two failed writes raised one "Write Error" warning.
    ASSERT_EQ(m_dialogs.alerts().size(), 2u);
    for (const AlertRequest& alert : m_dialogs.alerts()) {
        EXPECT_EQ(alert.messageText, "KorvoEdit Warning");
        EXPECT_EQ(alert.informativeText, "Write Error");
    }
}

// A small file read into the fresh song (16 tracks, tempo 120, 4/4, no kit list).
struct ReadCase
{
    const char* name;
    std::string bytes;
    SeqReadOutcome outcome;
    // Tracks expected after the read. A refused read keeps the fresh song's 16 tracks.
    int tracks;
    double tempo;
    int timeSignature;
    std::vector<std::string> alerts;
    // An optional extra check on the song after the read, for fields the table has no column for.
    std::function<void(const SequencerData&)> check = nullptr;
};

// A partial read alerts with this text, after any more specific alert.
const char* const kPartial = "The song file is damaged: it was read only in part.";

// Builds one track block: the version line, the name, fixed field lines, the note count and the
// note lines. A "Track Ver1.2" block ends with an extra "64" line, which the older block versions
// lack.
std::string block(const std::string& name, const std::string& notes, int count,
                  const std::string& version = "Track Ver1.2")
{
    std::string b = version + "\n" + name + "\n36\n-1\n50\n0\n127\nFalse\nFalse\n" +
                    std::to_string(count) + "\n" + notes;
    if (version == "Track Ver1.2")
        b += "64\n";
    return b;
}

class SongFileReadTest : public SongFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(SongFileReadTest, ReadsOrRefusesAsDecided)
{
    const ReadCase& c = GetParam();
    freshSong();
    writeFile(path("case.seqkorvo"), c.bytes);
    SeqReadOutcome outcome{};
    // Read returns true only for the outcome read; both a partial and a refused read return false.
    EXPECT_EQ(song().Read(path("case.seqkorvo"), &outcome), c.outcome == SeqReadOutcome::read);
    EXPECT_EQ(outcome, c.outcome);
    // A refused read keeps the fresh song's header and tracks. A partial read keeps the header
    // values parsed before the break, as in the "ends before the count line" case keeping 3/4 and
    // 90.
    EXPECT_EQ(static_cast<int>(song().tracks.size()), c.tracks);
    EXPECT_EQ(m_view.set1.getBaseTempo(), c.tempo);
    EXPECT_EQ(m_view.set1.getTimeSignature(), c.timeSignature);
    EXPECT_EQ(alertTexts(), c.alerts);
    if (c.check)
        c.check(song());
}

std::vector<ReadCase> readCases()
{
    const std::string v13 = "TesselEdit Ver1.3\n";
    const std::string note = "0,0,100,0,0\n";
    // A Ver1.2 header is the meter, the tempo and the track count, with no kit lines. It is
    // followed here by a Ver1.1 block that has no pan line, all with CR-only line ends.
    const std::string crOnly = "TesselEdit Ver1.2\r34\r90\r1\rTrack Ver1.1\rCR\r36\r-1\r50\r0\r"
                               "100\rFalse\rFALSE\r1\r0,0,100,0,0\r";
    std::string crlf = crOnly;
    // A '\n' is inserted after each '\r'. The search then resumes two places on, past the inserted
    // character, so each '\r' is handled once.
    for (std::size_t at = 0; (at = crlf.find('\r', at)) != std::string::npos; at += 2)
        crlf.insert(at + 1, "\n");
    // The header claims 20 tracks, each with no notes. The reader keeps the first 16, so the last
    // one kept is "T15".
    std::string twenty = v13 + "44\n100\n\n\n20\n";
    for (int t = 0; t < 20; ++t)
        twenty += block("T" + std::to_string(t), "", 0);

    return {
        {"empty", "", SeqReadOutcome::refused, 16, 120, 44, {"Version Error"}},
        {"not a song", "Hello\n44\n", SeqReadOutcome::refused, 16, 120, 44, {"Version Error"}},
        {"invalid UTF-8",
         "TesselEdit\n96\n0\n\xc0\xaf\n",
         SeqReadOutcome::refused,
         16,
         120,
         44,
         {"Version Error"}},
        {"oldest layout", "TesselEdit\n96\n0\n", SeqReadOutcome::read, 0, 96, 44, {}},
        {"1.3 with a blank is the oldest layout",
         "TesselEdit Ver1.3 \n96\n0\n",
         SeqReadOutcome::read,
         0,
         96,
         44,
         {}},
        {"CR line ends, version 1.1 block",
         crOnly,
         SeqReadOutcome::read,
         1,
         90,
         34,
         {},
         [](const SequencerData& s) {
             // A Ver1.1 block has no pan line, so the pan is 64 and the global pan is 0.5. The
             // level field 100 becomes 100/127.
             EXPECT_EQ(s.tracks[0]->sName, "CR");
             EXPECT_FALSE(s.tracks[0]->bMute);
             EXPECT_TRUE(s.tracks[0]->bSolo); // "FALSE" is not "False"
             EXPECT_EQ(s.tracks[0]->iPan, 64);
             EXPECT_EQ(gInstPan[0], 0.5);
             EXPECT_EQ(gInstLevel[0], 100 / 127.0);
         }},
        {"CR LF line ends",
         crlf,
         SeqReadOutcome::read,
         1,
         90,
         34,
         {},
         [](const SequencerData& s) { EXPECT_EQ(s.tracks[0]->seq.size(), 1u); }},
        {"ends before the count line",
         v13 + "34\n90\n",
         SeqReadOutcome::partial,
         16,
         90,
         34,
         {kPartial}},
        {"header line only", v13, SeqReadOutcome::partial, 16, 120, 44, {kPartial}},
        {"twenty tracks give sixteen",
         twenty,
         SeqReadOutcome::read,
         16,
         100,
         44,
         {},
         [](const SequencerData& s) { EXPECT_EQ(s.tracks[15]->sName, "T15"); }},
        {"negative track count", v13 + "44\n100\n\n\n-3\n", SeqReadOutcome::read, 0, 100, 44, {}},
        {"empty last field is flag 0",
         v13 + "44\n100\n\n\n1\n" + block("A", "1,2,3,4,\n", 1),
         SeqReadOutcome::read,
         1,
         100,
         44,
         {},
         [](const SequencerData& s) {
             ASSERT_EQ(s.tracks[0]->seq.size(), 1u);
             // "1,2,3,4," has five fields with the last one empty. The duration is 4 and the empty
             // fifth field counts as 0.
             EXPECT_EQ(s.tracks[0]->seq[0]->iDuration, 4);
             EXPECT_EQ(s.tracks[0]->seq[0]->iOffSound, 0);
         }},
        {"four fields fail silently, earlier tracks stay",
         v13 + "44\n100\n\n\n3\n" + block("A", note, 1) + block("B", "1,2,3,4\n", 1),
         SeqReadOutcome::partial,
         1,
         100,
         44,
         {kPartial},
         [](const SequencerData& s) { EXPECT_EQ(s.tracks[0]->sName, "A"); }},
        {"unknown block version",
         v13 + "44\n100\n\n\n2\n" + block("A", note, 1) + block("B", note, 1, "Track Ver1.0"),
         SeqReadOutcome::partial,
         1,
         100,
         44,
         {"Track version is too old or illegal", kPartial}},
        {"note count beyond the file",
         v13 + "44\n100\n\n\n1\n" + block("A", note, 2000000000),
         SeqReadOutcome::partial,
         0,
         100,
         44,
         {kPartial}},
        {"header values out of range are skipped",
         v13 + "4810\n0\n\n\n0\n",
         SeqReadOutcome::read,
         0,
         120,
         44,
         {}},
        {"denominator 0 and a negative tempo",
         v13 + "40\n-90\n\n\n0\n",
         SeqReadOutcome::read,
         0,
         120,
         44,
         {}},
        {"no exponent in the tempo",
         "TesselEdit Ver1.2\n0\n1e3\n0\n",
         SeqReadOutcome::read,
         0,
         1,
         44,
         {}},
        {"no inf in the tempo", "TesselEdit\ninf\n0\n", SeqReadOutcome::read, 0, 120, 44, {}},
        {"no hex in the tempo", "TesselEdit\n0x10\n0\n", SeqReadOutcome::read, 0, 120, 44, {}},
        {"tempo beyond the float range",
         v13 + "44\n" + std::string(40, '9') + "\n\n\n0\n",
         SeqReadOutcome::read,
         0,
         120,
         44,
         {}},
        {"eleven-digit values saturate",
         v13 + "12\n12345678901.5\n\n\n1\n" + block("Big", "99999999999,-99999999999,100,0,0\n", 1),
         SeqReadOutcome::read,
         1,
         12345678901.5,
         12,
         {},
         [](const SequencerData& s) {
             // Eleven-digit integer fields are clamped to the int range instead of wrapping.
             EXPECT_EQ(s.tracks[0]->seq[0]->iMeasure, INT_MAX);
             EXPECT_EQ(s.tracks[0]->seq[0]->iClock, INT_MIN);
         }},
        {"notes out of order are kept so",
         v13 + "44\n100\n\n\n1\n" + block("A", "3,0,1,0,0\n0,600,2,0,0\n0,-5,3,0,0\n", 3),
         SeqReadOutcome::read,
         1,
         100,
         44,
         {},
         [](const SequencerData& s) {
             ASSERT_EQ(s.tracks[0]->seq.size(), 3u);
             EXPECT_EQ(s.tracks[0]->seq[0]->iMeasure, 3);
             EXPECT_EQ(s.tracks[0]->seq[1]->iClock, 600);
             EXPECT_EQ(s.tracks[0]->seq[2]->iClock, -5);
         }},
        {"a comma in a name",
         v13 + "44\n100\n\n\n1\n" + block("a,b", note, 1),
         SeqReadOutcome::read,
         1,
         100,
         44,
         {},
         [](const SequencerData& s) { EXPECT_EQ(s.tracks[0]->sName, "a,b"); }},
    };
}

// Each ReadCase becomes its own test, named after the instantiation prefix "Files".
INSTANTIATE_TEST_SUITE_P(Files, SongFileReadTest, ::testing::ValuesIn(readCases()));

TEST_F(SongFileWriteTest, HugeTempoIsWrittenSaturated)
{
    // The eleven-digit tempo is accepted on reading. The writer emits tempos as integers, clamping
    // this one to 2147483647.
    writeFile(path("big.seqkorvo"), "TesselEdit Ver1.3\n44\n99999999999\n\n\n0\n");
    ASSERT_TRUE(song().Read(path("big.seqkorvo")));
    ASSERT_TRUE(song().Write(path("back.seqkorvo")));
    EXPECT_EQ(readFile(path("back.seqkorvo")), "TesselEdit Ver1.3\n44\n2147483647\n\n\n0\n");
}

TEST_F(SongFileWriteTest, PathsWithNonAsciiTextAreRead)
{
    freshSong();
    // The name mixes a dash and umlauts, so writing and reading must pass the UTF-8 path through
    // intact.
    const std::string file = path("Schlagzeug – äöü.seqkorvo");
    ASSERT_TRUE(song().Write(file));
    song().tracks.clear();
    ASSERT_TRUE(song().Read(file));
    EXPECT_EQ(song().tracks.size(), 16u);
}

} // namespace
} // namespace korvo::test
