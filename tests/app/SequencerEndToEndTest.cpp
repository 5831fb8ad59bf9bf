// The sequencer window of the real Korvo, driven through real X input (xdotool) on a private
// X server, with Korvo's output recorded from a private JACK server: opened from the
// "Sequencer" menu on a stored song, played from its toolbar, its tempo typed and its zoom
// changed, closed; a note from the stored MIDI input recorded and saved; and the main window
// closed while the sequencer plays.
#include "tests/app/SequencerSession.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// The sequencer window's controls (client coordinates).
constexpr int kToolbarY = kSeqToolbarY;
constexpr int kPlayX = 257, kStopX = 293, kRecX = 329, kTempoX = 753, kZoomPlusX = 881;
// A band of the note grid below the ruler.
const juce::Rectangle<int> kGridArea(200, 27 + 40 + 24, 700, 60);

// A song of one track (note 35, slot 1) with four notes 500 ms apart at 4/4 and 240. The track
// ends each note with a note-off of its own after 4 clocks (8 ms): where Korvo takes note-offs,
// a note has faded within 50 ms, so a note doubled 100 ms after it is heard as one of its own.
const char* const kSong = "TesselEdit Ver1.3\n44\n240\n\n\n1\n"
                          "Track Ver1.2\nKick\n35\n35\n50\n0\n127\nFalse\nFalse\n4\n"
                          "0,0,127,4,0\n0,240,127,4,0\n1,0,127,4,0\n1,240,127,4,0\n64\n";
constexpr std::size_t kSongNotes = 4;
constexpr double kNoteGap = 0.5;
const char* const kTitle = "Korvo Drum Editor Beat []";
// A recorded note's place against the time it was heard: one period of the server, plus the
// play thread's wake-up on a loaded machine.
constexpr double kTolerance = 0.04 + 256.0 / kRate;

std::vector<double> heard(const TestClient& client)
{
    return onsets(client, client.recorded());
}

// Returns once the server's clock is `seconds` past the last onset heard: a note that came
// after it would have come by then.
void listenPast(const TestClient& client, double seconds)
{
    waitFor(
        [&] {
            const auto times = heard(client);
            return !times.empty() && recordedSeconds(client) > times.back() + seconds;
        },
        10s);
}

class SequencerEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "korvo-seq-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_folder = folder;
        std::ofstream(m_folder / "Beat.seqkorvo") << kSong;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The fixture song, with small rows: the whole window fits the 800-pixel screen.
    std::string settings(std::vector<std::pair<std::string, std::string>> more = {}) const
    {
        more.insert(more.begin(), {{"sSeqFilePath", (m_folder / "Beat.seqkorvo").string()},
                                   {"iVerticalRange", "0"}});
        return settingsXml(more);
    }

    // The tempo field given `text` and Return: clicked into once the window has the focus.
    static void typeTempo(unsigned long window, const char* text)
    {
        xdotool({"windowfocus", "--sync", std::to_string(window)});
        click(window, kTempoX, kToolbarY);
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "30", text});
        xdotool({"key", "Return"});
    }

    fs::path m_folder;
};

TEST_F(SequencerEndToEnd, OpensTheStoredSongPlaysItAndKeepsTempoAndZoomOnClosing)
{
    SequencerSession s("korvo-seq", "korvo-sequencer.log");
    ASSERT_TRUE(s.start(settings({{"ENABLE_NOTE_OFF", "1"}})));
    const unsigned long seq = s.openPanel(kTitle);
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << s.log;

    s.client.recordAgain();
    ASSERT_TRUE(s.press(seq, kPlayX, kToolbarY));
    waitFor([&] { return heard(s.client).size() >= kSongNotes; }, 20s);
    listenPast(s.client, kNoteGap + 0.25); // and nothing after the song's end
    // The song's notes, then it ends.
    expectSteadyBeat(s.client, heard(s.client), kSongNotes, kNoteGap);

    const juce::Image shot = s.x.grab(seq);
    EXPECT_EQ(shot.getHeight(), 30 * 16 + 117);
    if (shot.isValid()) {
        juce::FileOutputStream out(juce::File((artifactDir() / "korvo-sequencer.png").string()));
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    typeTempo(seq, "150");
    // The zoom seen in the grid: the tempo typed before it has been taken too.
    EXPECT_TRUE(redrawnAfter(s.x, seq, kGridArea, [&] { click(seq, kZoomPlusX, kToolbarY); }))
        << "the zoom was not drawn";
    EXPECT_EQ(settingValue(s.korvo->settingsText(), "fBaseTempo"), "") << "kept until closing";

    // One close request closes the window.
    s.x.requestClose(seq);
    ASSERT_TRUE(waitFor([&] { return s.x.find(kTitle) == 0; }, 20s))
        << "the window stayed 20 s after its close request; see " << s.log;
    ASSERT_TRUE(
        waitFor([&] { return !settingValue(s.korvo->settingsText(), "fBaseTempo").empty(); }, 10s));
    const std::string stored = s.korvo->settingsText();
    EXPECT_EQ(std::stod(settingValue(stored, "fBaseTempo")), 150.0);
    EXPECT_EQ(settingValue(stored, "iDotsPerMeasId"), "3");
    // Open Panel is offered again.
    EXPECT_NE(s.openPanel(kTitle), 0u);
}

// The test's MIDI output is there before Korvo starts and is stored as its MIDI input, so
// Korvo connects it itself (a port connected from outside would not count as its input).
TEST_F(SequencerEndToEnd, RecordsANoteFromTheStoredMidiInputIntoTheSavedSong)
{
    SequencerSession s("korvo-seqrec", "korvo-sequencer-rec.log");
    // No metronome: only notes are heard.
    ASSERT_TRUE(s.start(
        settings({{"MIDI_IN", s.client.name(s.client.midiOut())}, {"iMetronomeKind", "0"}})));
    unsigned long seq = s.openPanel(kTitle);
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << s.log;

    // Recording plays the song from its start and runs on past its end. Some 600 ms after
    // its last note (at 1:240) a note-on for the track's note comes in: it sounds through the
    // main window and is entered at the play position, about 2:50. Korvo's main thread sounds
    // and enters it in one step, before it takes the Stop click that follows.
    s.client.recordAgain();
    ASSERT_TRUE(s.press(seq, kRecX, kToolbarY));
    ASSERT_TRUE(waitFor([&] { return heard(s.client).size() >= kSongNotes; }, 20s))
        << "recording did not start; see " << s.log;
    listenPast(s.client, 0.6);
    // A note-on that a late cycle met on its way from the client may have been lost by the
    // server (not by Korvo): then, and only then, it is sent once more, once it would have been
    // heard.
    const auto noteHeard = [&] { return heard(s.client).size() > kSongNotes; };
    const bool late = s.client.playNoteMetLateCycle(35, 90);
    bool played = waitFor(noteHeard, 10s);
    if (!played && late) {
        s.client.playNote(35, 90);
        played = waitFor(noteHeard, 10s);
    }
    ASSERT_TRUE(played) << "the note-on from the MIDI input was not heard within 10 s"
                        << (late ? " of its second send (a late cycle met the first)"
                                 : "; no late cycle met it")
                        << "; see " << s.log;
    ASSERT_TRUE(s.press(seq, kStopX, kToolbarY));
    const auto times = heard(s.client);
    // When the run started by the server's clock: the median of the song notes' times less
    // their places, so a note held up on a loaded machine does not move it.
    std::vector<double> starts;
    for (std::size_t i = 0; i < kSongNotes; ++i)
        starts.push_back(times[i] - kNoteGap * double(i));
    std::nth_element(starts.begin(), starts.begin() + kSongNotes / 2, starts.end());
    const double start = starts[kSongNotes / 2];

    const fs::path saved = m_folder / "Recorded.seqkorvo";
    ASSERT_TRUE(s.save(seq, saved)) << "File > Save failed; see " << s.log;
    const auto notes = songNotes(saved);
    ASSERT_EQ(notes.size(), kSongNotes + 1) << "the song's notes and the recorded one";
    const auto recorded = std::find_if(notes.begin(), notes.end(),
                                       [](const SongNote& n) { return n.velocity == 90; });
    ASSERT_NE(recorded, notes.end());
    EXPECT_EQ(recorded->track, 0);
    EXPECT_EQ(recorded->duration, 0);
    EXPECT_EQ(recorded->off, 0);
    // A measure lasts a second: the note's place against the time it was heard in the run.
    EXPECT_NEAR(recorded->measure + recorded->clock / 480.0, times[kSongNotes] - start, kTolerance)
        << recorded->measure << ":" << recorded->clock << " heard "
        << ::testing::PrintToString(times);

    // While the window is open the main window's "Sequencer" menu has Open Panel disabled (a
    // click leaves the menu up and opens nothing) and Close Panel enabled: the keys after the
    // click reach the menu only if it stayed, and choose Close Panel. The window is moved off
    // the main window's menu bar first.
    ASSERT_TRUE(
        waitFor([&] { return (seq = s.x.find("Korvo Drum Editor Recorded []")) != 0; }, 10s));
    ASSERT_TRUE(xdotool({"windowmove", "--sync", std::to_string(seq), "1000", "0"}));
    const unsigned long menu = s.sequencerMenu();
    ASSERT_NE(menu, 0u) << "no Sequencer menu";
    xdotool({"mousemove", "--window", std::to_string(menu), "40", std::to_string(kOpenPanelY),
             "click", "1"});
    keys({"Down", "Return"});
    EXPECT_TRUE(waitFor([&] { return s.x.find("Korvo Drum Editor Recorded []") == 0; }, 20s))
        << "Open Panel was taken, or Close Panel did not close the window";
    EXPECT_EQ(s.x.find(kTitle), 0u);
}

// Quitting Korvo closes the sequencer as its own close button does: its settings are written.
TEST_F(SequencerEndToEnd, ClosingTheMainWindowWhileTheSequencerPlaysEndsKorvoAndKeepsTheTempo)
{
    SequencerSession s("korvo-seqq", "korvo-sequencer-quit.log");
    ASSERT_TRUE(s.start(settings()));
    const unsigned long seq = s.openPanel(kTitle);
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << s.log;
    typeTempo(seq, "150");

    // Played at the tempo typed: the notes half a measure apart come 0.8 s apart (the first
    // of a run may come late).
    s.client.recordAgain();
    ASSERT_TRUE(s.press(seq, kPlayX, kToolbarY));
    ASSERT_TRUE(waitFor([&] { return heard(s.client).size() >= 3; }, 20s))
        << "not playing; see " << s.log;
    const auto times = heard(s.client);
    EXPECT_NEAR(times[2] - times[1], 0.8, 0.15) << "the tempo typed is not in use";
    EXPECT_EQ(settingValue(s.korvo->settingsText(), "fBaseTempo"), "");

    s.x.requestClose(s.mainWindow);
    const std::optional<int> code = s.korvo->waitForExit(30s);
    ASSERT_TRUE(code.has_value())
        << "Korvo did not end within 30 s of its main window's close request; see " << s.log;
    EXPECT_EQ(*code, 0) << "see " << s.log;
    const std::string stored = s.korvo->settingsText();
    ASSERT_FALSE(settingValue(stored, "fBaseTempo").empty()) << "no sequencer settings written";
    EXPECT_EQ(std::stod(settingValue(stored, "fBaseTempo")), 150.0);
}

} // namespace
