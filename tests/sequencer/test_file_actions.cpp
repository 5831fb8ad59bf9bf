// The sequencer's file actions with scripted panels: cancel, save, new, open, damaged and
// refused files, a failed save, the folders the panels start in, and the settings saved on
// closing.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {

class FileActionsTest : public PlayEngineTest
{
protected:
    // Sums the notes of all tracks, so a load, a cancel or a New can be checked without naming
    // tracks.
    std::size_t noteCount() const
    {
        std::size_t n = 0;
        for (const auto& track : m_view.getSeq()->tracks)
            n += track->seq.size();
        return n;
    }

    // The window as after opening Good.seqkorvo with the kit list "K".
    void goodSongOpen()
    {
        // The title and settings are set by hand, with no file read. Tests that start here expect
        // the title "Korvo Drum Editor Good [K]" to survive.
        freshSong();
        m_view.set1.setAllPrmName("K");
        m_view.set1.setSeqFilePath(path("Good.seqkorvo"));
        m_view.SetTitle(path("Good.seqkorvo"));
    }
};

// No panel result is scripted, so the open, save and import panels all come back without a choice.
TEST_F(FileActionsTest, CancelledPanelsChangeNothingAndKeepPlaying)
{
    freshSong();
    m_view.set1.setSeqFilePath(path("Old.seqkorvo"));
    const std::size_t notes = noteCount();
    play();
    run(10);
    m_view.loadSequence();
    m_view.saveSequence();
    m_view.ImportDrum(0);
    EXPECT_EQ(noteCount(), notes);
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Old.seqkorvo"));
    EXPECT_EQ(m_view.iPlayMode, 1);
    // Only saveSequence opens a save panel. The open panels come from loadSequence (index 0) and
    // ImportDrum (index 1).
    ASSERT_EQ(m_dialogs.savePanels().size(), 1u);
    // The save panel proposes the stored file's name with its type, while the open panels below
    // propose it without the type.
    EXPECT_EQ(m_dialogs.savePanels()[0].proposedName, "Old.seqkorvo");
    EXPECT_EQ(m_dialogs.savePanels()[0].fileTypes, std::vector<std::string>{"seqkorvo"});
    EXPECT_EQ(m_dialogs.openPanels()[1].fileTypes, std::vector<std::string>{"allprm"});
    // Both open panels offer the stored song's name too.
    for (const auto& panel : m_dialogs.openPanels())
        EXPECT_EQ(panel.proposedName, "Old");
}

// Save stops the transport. The title is built from the song name without its type, followed by
// the kit name in brackets.
TEST_F(FileActionsTest, SaveNewAndOpenRoundTripTheSong)
{
    freshSong();
    m_view.set1.setAllPrmName("Kit.allprm");
    const std::size_t notes = noteCount();
    ASSERT_GT(notes, 0u);
    m_dialogs.scriptSavePanel(path("Beat.seqkorvo"));
    play();
    m_view.saveSequence();
    EXPECT_EQ(m_view.iPlayMode, 0);
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor Beat [Kit.allprm]");

    play();
    // New leaves 16 empty tracks and shows "?" as the song name, but keeps the stored path and the
    // transport.
    m_view.newSequence();
    EXPECT_EQ(noteCount(), 0u);
    EXPECT_EQ(song().tracks.size(), 16u);
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor ? [Kit.allprm]");
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Beat.seqkorvo"));
    EXPECT_EQ(m_view.iPlayMode, 1) << "New keeps the transport";

    // A selection and a 6/8 signature are set first, so the checks below show that Open clears the
    // selection and takes the signature from the file.
    m_view.iSelectedTrack = 3;
    m_view.onTimgSigText("6/8");
    m_dialogs.scriptOpenPanel(path("Beat.seqkorvo"));
    const int loads = m_scroll.loads;
    m_view.loadSequence();
    EXPECT_EQ(m_view.iPlayMode, 0);
    EXPECT_EQ(noteCount(), notes);
    EXPECT_EQ(m_view.iSelectedTrack, -1);
    EXPECT_EQ(m_scroll.loads, loads + 1);
    EXPECT_EQ(m_view.controls().mTempoText, "120");
    EXPECT_EQ(m_view.controls().mTempoStepper, 120);
    EXPECT_EQ(m_view.set1.getTimeSignature(), 44) << "the file's";
    EXPECT_EQ(m_view.controls().mTimeSigText, "4/4") << "the field shows the file's";
    EXPECT_TRUE(m_view.backup.getSeqArray().empty()) << "New and Open take no snapshot";
}

// A file already at the chosen name brings up a Replace/Cancel question before anything is
// written.
TEST_F(FileActionsTest, SavingOverASongAsksFirstAndCancelWritesNothing)
{
    freshSong();
    m_view.set1.setAllPrmName("K");
    writeFile(path("Beat.seqkorvo"), "old");
    // The name typed bare: the type is added, and the file it names exists.
    m_dialogs.scriptSavePanel(path("Beat"));
    m_dialogs.scriptAlert(1); // "Cancel"
    play();
    m_view.saveSequence();
    EXPECT_EQ(readFile(path("Beat.seqkorvo")), "old");
    // On cancel the stored path stays as it was, which here is empty.
    EXPECT_EQ(m_view.set1.getSeqFilePath(), "");
    EXPECT_EQ(m_view.iPlayMode, 1) << "nothing saved, the transport goes on";
    ASSERT_EQ(m_dialogs.alerts().size(), 1u);
    EXPECT_EQ(m_dialogs.alerts()[0].buttons, (std::vector<std::string>{"Replace", "Cancel"}));

    m_dialogs.scriptSavePanel(path("Beat"));
    m_dialogs.scriptAlert(0); // "Replace"
    m_view.saveSequence();
    EXPECT_NE(readFile(path("Beat.seqkorvo")), "old");
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Beat.seqkorvo"));
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor Beat [K]");

    // A dotted song name keeps its dot.
    m_dialogs.scriptSavePanel(path("Beat 1.5"));
    m_view.saveSequence();
    EXPECT_EQ(m_dialogs.savePanels().back().proposedName, "Beat.seqkorvo");
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Beat 1.5.seqkorvo"));
    EXPECT_EQ(m_dialogs.alerts().size(), 2u);
}

// A failed write shows "Write Error" and leaves the stored path and title at the last good song.
TEST_F(FileActionsTest, AFailedSaveSaysSoAndKeepsTitleAndPath)
{
    goodSongOpen();
    // A folder that is a regular file: the write fails whoever runs the test.
    writeFile(path("Plain"), "x");
    m_dialogs.scriptSavePanel(path("Plain/Beat.seqkorvo"));
    m_view.saveSequence();
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Write Error"});
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Good.seqkorvo"));
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor Good [K]");
    // doQuit writes the settings, and a fresh settings object reads them back from the fixture's
    // in-memory store.
    m_view.doQuit();
    SeqDataMgrSettings reread;
    reread.initData();
    EXPECT_EQ(reread.getSeqFilePath(), path("Good.seqkorvo")) << "what a later start reopens";
}

// Open and Save panels begin in the folder of the last song chosen. A Save also goes beside the
// song currently stored.
TEST_F(FileActionsTest, SongPanelsStartInTheSongsFolderOrWhereSongsWereLastChosen)
{
    freshSong();
    for (const char* sub : {"a", "b"})
        std::filesystem::create_directory(path(sub));
    const auto openedIn = [this] { return m_dialogs.openPanels().back().directory; };
    const auto savedIn = [this] { return m_dialogs.savePanels().back().directory; };
    m_view.loadSequence();
    // Before any choice the directory is empty, which the message reads as the working folder.
    EXPECT_EQ(openedIn(), "") << "nothing chosen yet: the working folder";
    m_dialogs.scriptSavePanel(path("a/Beat.seqkorvo"));
    m_view.saveSequence();
    EXPECT_EQ(savedIn(), "");

    m_view.loadSequence();
    // After a save into "a", the next Open panel starts there.
    EXPECT_EQ(openedIn(), path("a"));
    m_view.ImportDrum(0);
    EXPECT_EQ(openedIn(), "") << "kit lists keep a folder of their own";
    // A song reopened from elsewhere (at start, say): Save goes beside it, Open stays.
    m_view.set1.setSeqFilePath(path("b/Old.seqkorvo"));
    m_view.saveSequence();
    EXPECT_EQ(savedIn(), path("b"));
    m_view.loadSequence();
    EXPECT_EQ(openedIn(), path("a"));
}

// A file with a foreign header is refused and the previous path and title stay. A file with the
// right header that ends early counts as damaged, and clears the path and the song name.
TEST_F(FileActionsTest, DamagedFilesKeepNoPathAndRefusedFilesKeepThePrevious)
{
    goodSongOpen();

    writeFile(path("Other.txt"), "Hello\n44\n");
    m_dialogs.scriptOpenPanel(path("Other.txt"));
    m_view.loadSequence();
    EXPECT_EQ(m_view.set1.getSeqFilePath(), path("Good.seqkorvo"));
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor Good [K]");

    writeFile(path("Cut.seqkorvo"), "TesselEdit Ver1.3\n34\n90\n");
    m_dialogs.scriptOpenPanel(path("Cut.seqkorvo"));
    m_view.loadSequence();
    EXPECT_EQ(m_view.set1.getSeqFilePath(), "");
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor ? [K]");
    m_dialogs.scriptSavePanel(std::nullopt);
    m_view.saveSequence();
    // With no stored path, the save panel proposes no name.
    EXPECT_EQ(m_dialogs.savePanels().back().proposedName, "");
}

// Import while playing keeps the transport running and renames track 0 to "A" after "A.prm". It
// reloads the score view once, and the title shows the kit list's full path in brackets.
TEST_F(FileActionsTest, ImportWhilePlayingRenamesTracksAndKeepsPlaying)
{
    freshSong();
    m_view.set1.setSeqFilePath(path("Song.seqkorvo"));
    writeFile(path("Kit.allprm"), "1,A.prm,30,10,0\n");
    m_dialogs.scriptOpenPanel(path("Kit.allprm"));
    play();
    run(10);
    const int loads = m_scroll.loads;
    m_view.ImportDrum(0);
    EXPECT_EQ(m_view.iPlayMode, 1);
    EXPECT_EQ(song().tracks[0]->sName, "A");
    EXPECT_EQ(m_scroll.loads, loads + 1);
    EXPECT_EQ(m_view.controls().mTitle, "Korvo Drum Editor Song [" + path("Kit.allprm") + "]");
}

TEST_F(FileActionsTest, QuitSavesTheSettings)
{
    m_view.set1.setSeqFilePath(path("Kept.seqkorvo"));
    m_view.doQuit();
    SeqDataMgrSettings reread;
    reread.initData();
    EXPECT_EQ(reread.getSeqFilePath(), path("Kept.seqkorvo"));
}

} // namespace
} // namespace korvo::test
