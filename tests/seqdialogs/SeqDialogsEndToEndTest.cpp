// The sequencer dialogs in the real Korvo, on a private X server and JACK server, driven
// with xdotool: a right click on a note opens the note dialog at the pointer, "ROLL" widens
// it, a roll adds notes that play, and the roll values come back after the sequencer window
// is reopened; the track dialog's volume moves the main window's knob; a copy with an
// overlap answered yes reaches the saved song; the metronome clicks while playing; a roll with
// the stored defaults on a note of the demo song reaches the saved song. A screenshot of
// each dialog is kept.
#include "tests/app/SequencerSession.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

// The sequencer window (a 1-pixel border and a 26-pixel title bar above the 40-pixel
// toolbar): the play button, and the note grid's origin below the ruler, right of the list.
constexpr int kToolbarY = 27 + 20;
constexpr int kPlayX = 257;
constexpr int kGridX = 1 + 200, kGridY = 27 + 40 + 24;
// The toolbar's menu label.
constexpr int kMenuButtonX = kSeqMenuButtonX;
// The note dialog (content from (1, 27)): the roll switch, the roll's count and interval
// fields and its create button.
constexpr int kRollButtonX = 1 + 220, kRollButtonY = 27 + 238;
constexpr int kRollFieldX = 1 + 428, kRollCountY = 27 + 52, kRollIntervalY = 27 + 82;
constexpr int kCreateX = 1 + 523, kCreateY = 27 + 268;
constexpr int kNoteCancelX = 1 + 140, kNoteCancelY = 27 + 268;
// The track dialog's volume slider, near its low end.
constexpr int kVolumeX = 1 + 118, kVolumeY = 27 + 142;
// The copy dialog: its three fields and OK; the metronome dialog: its play switch and OK.
constexpr int kCopyFieldX = 1 + 145, kCopyFromY = 27 + 22, kCopyToY = 27 + 52, kCopyForY = 27 + 82;
constexpr int kCopyOkX = 1 + 212, kCopyOkY = 27 + 198;
constexpr int kPlaySwitchX = 1 + 260, kPlaySwitchY = 27 + 22;
constexpr int kMetronomeOkX = 1 + 272, kMetronomeOkY = 27 + 198;

// One track (note 35, slot 1) with one note at the song's start; 4/4 at 120. The track ends
// each note with a note-off of its own after its gate, 2 clocks (8 ms; the settings give a
// roll's notes the same): where Korvo takes note-offs, a note has faded within 50 ms, so a note
// doubled 100 ms after it is heard as one of its own.
const char* const kSong = "TesselEdit Ver1.3\n44\n120\n\n\n1\n"
                          "Track Ver1.2\nKick\n35\n35\n50\n0\n127\nFalse\nFalse\n1\n"
                          "0,0,127,2,0\n64\n";

// What xdotool prints for these arguments.
std::string xdotoolOutput(const std::vector<std::string>& args)
{
    const fs::path out = artifactDir() / "xdotool.out";
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    waitExit(spawn(all, environmentWith({}), out.string()), 10s);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first two numbers after `label` in the text.
std::pair<int, int> numbersAfter(const std::string& text, const std::string& label)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(label + "\\D*(-?\\d+)\\D+(-?\\d+)")))
        return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

void keep(const juce::Image& shot, const std::string& name)
{
    if (!shot.isValid())
        return;
    juce::FileOutputStream out(juce::File((artifactDir() / name).string()));
    if (out.openedOk()) {
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

// The notes and metronome clicks heard (the quietest roll notes and the clicks are soft).
std::vector<double> heard(const TestClient& client)
{
    return onsets(client, client.recorded(), 0.003);
}

// The background of Korvo's questions.
const juce::Colour kAlertColour(0xff263238);

// The note dialog's width, and its width with the roll's controls shown.
constexpr int kNoteDialogWidth = 270, kRollDialogWidth = 580;

class SeqDialogsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "korvo-seqdlg-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_folder = folder;
        std::ofstream(m_folder / "One.seqkorvo") << kSong;
    }
    void TearDown() override
    {
        m_s.reset();
        fs::remove_all(m_folder);
    }

    std::string settings() const
    {
        return settingsXml({{"sSeqFilePath", (m_folder / "One.seqkorvo").string()},
                            {"ENABLE_NOTE_OFF", "1"},
                            {"iGateDur", "2"}});
    }

    ::testing::AssertionResult start(const std::string& name, const std::string& logName)
    {
        m_s.emplace(name, logName);
        return m_s->start(settings());
    }

    // A new dialog once it is drawn in its white (from then on it takes clicks).
    unsigned long waitWindow(const std::string& title)
    {
        return waitDrawn(m_s->x, title, {1, 27, 200, 40}, juce::Colours::white, 0.3, 20s);
    }

    // A right click on the song's note; the note dialog it opens, and where the pointer was.
    unsigned long noteDialog(unsigned long seq, std::pair<int, int>& pointer)
    {
        click(seq, kGridX + 2, kGridY + 26, 3);
        pointer = numbersAfter(xdotoolOutput({"getmouselocation"}), "x:");
        return waitWindow("Note Info");
    }

    // An item of the toolbar's menu, chosen with the keys: `downs` items down the menu (Open
    // Panel is disabled and skipped), then the first item of that submenu.
    unsigned long menuDialog(unsigned long seq, int downs, const std::string& title)
    {
        if (openMenu(m_s->x, seq, kMenuButtonX, kToolbarY) == 0)
            return 0;
        for (int i = 0; i < downs; ++i)
            xdotool({"key", "Down"});
        // Korvo takes the keys in turn: Right opens the submenu, Return chooses its first item.
        xdotool({"key", "Right"});
        xdotool({"key", "Return"});
        return waitWindow(title);
    }

    // ROLL shows the roll's controls: true once the dialog has widened to them.
    bool showRoll(unsigned long dialog)
    {
        click(dialog, kRollButtonX, kRollButtonY);
        return waitFor([&] { return m_s->x.grab(dialog).getWidth() == kRollDialogWidth; }, 10s);
    }

    // Asks the window to close, once; true once it has gone, within 20 s.
    bool closeWindow(unsigned long window, const std::string& title)
    {
        m_s->x.requestClose(window);
        return waitFor([&] { return m_s->x.find(title) == 0; }, 20s);
    }

    // Types into the dialog's field at (x, y) and confirms with Return.
    static void enter(unsigned long dialog, int x, int y, const std::string& text)
    {
        click(dialog, x, y);
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "30", text});
        xdotool({"key", "Return"});
        std::this_thread::sleep_for(200ms);
    }

    // Plays the song from its start and answers the onsets heard until the server's clock is
    // `listen` seconds past the last of `count` notes `period` apart (a note more would have
    // come by then). The run starts when Korvo takes the click, which may be seconds late on a
    // loaded machine; from its first note on, the server's clock tells when the rest is in.
    std::vector<double> play(unsigned long seq, std::size_t count, double period, double listen)
    {
        TestClient& client = m_s->client;
        client.recordAgain();
        click(seq, kPlayX, kToolbarY);
        if (!waitFor([&] { return !heard(client).empty(); }, 30s))
            return {};
        const double end = heard(client).front() + double(count - 1) * period + listen;
        waitFor([&] { return recordedSeconds(client) > end; }, 30s);
        return heard(client);
    }

    std::optional<SequencerSession> m_s;
    fs::path m_folder;
};

TEST_F(SeqDialogsEndToEnd, NoteDialogOpensAtThePointerWidensAndRollsWhatComesBack)
{
    ASSERT_TRUE(start("korvo-seqdlg", "korvo-seqdialogs.log"));
    const std::string title = "Korvo Drum Editor One []";
    unsigned long seq = m_s->openPanel(title);
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << m_s->log;

    std::pair<int, int> pointer;
    unsigned long dialog = noteDialog(seq, pointer);
    ASSERT_NE(dialog, 0u) << "no note dialog; see " << m_s->log;
    const std::string geometry = xdotoolOutput({"getwindowgeometry", std::to_string(dialog)});
    EXPECT_EQ(numbersAfter(geometry, "Position:"), pointer) << geometry;
    juce::Image shot = m_s->x.grab(dialog);
    keep(shot, "note-info.png");
    EXPECT_EQ(shot.getWidth(), kNoteDialogWidth);

    EXPECT_TRUE(showRoll(dialog)) << "ROLL did not widen the dialog";
    keep(m_s->x.grab(dialog), "note-info-roll.png");

    // Four notes a second apart (240 clocks at 4/4 and 120), each louder than the last.
    enter(dialog, kRollFieldX, kRollCountY, "4");
    enter(dialog, kRollFieldX, kRollIntervalY, "240");
    click(dialog, kCreateX, kCreateY);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Note Info") == 0; }, 10s));

    // The note and three added ones, listened to until more than a second past the fourth, when
    // a fifth would come.
    expectSteadyBeat(m_s->client, play(seq, 4, 1.0, 1.25), 4, 1.0);

    // Closed and opened again: the settings keep the roll values, and the song (reloaded from
    // its unchanged file) rolls the same way.
    ASSERT_TRUE(closeWindow(seq, title))
        << "the window stayed 20 s after its close request; see " << m_s->log;
    ASSERT_TRUE(waitFor(
        [&] { return settingValue(m_s->korvo->settingsText(), "iRepeatNum") == "4"; }, 10s));
    EXPECT_EQ(settingValue(m_s->korvo->settingsText(), "iRepeatIntvl"), "240");
    seq = m_s->openPanel(title);
    ASSERT_NE(seq, 0u);
    const auto reloaded = play(seq, 1, 1.0, 1.25);
    EXPECT_EQ(reloaded.size(), 1u) << ::testing::PrintToString(reloaded);
    dialog = noteDialog(seq, pointer);
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(showRoll(dialog));
    click(dialog, kCreateX, kCreateY);
    click(dialog, kNoteCancelX, kNoteCancelY);
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Note Info") == 0; }, 10s));
    const auto rolledAgain = play(seq, 4, 1.0, 1.25);
    EXPECT_EQ(rolledAgain.size(), 4u) << ::testing::PrintToString(rolledAgain);

    // The saved song holds the note at the top velocity and the three added notes.
    const fs::path file = m_folder / "Rolled.seqkorvo";
    ASSERT_TRUE(m_s->save(seq, file)) << "File > Save failed; see " << m_s->log;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n4\n0,0,40,2,0\n0,240,60,2,0\n1,0,80,2,0\n1,240,100,2,0\n"),
              std::string::npos)
        << text.str();
}

TEST_F(SeqDialogsEndToEnd, CopyMeasuresWithAnOverlapAndAMetronomeThatClicksWhilePlaying)
{
    ASSERT_TRUE(start("korvo-seqdlg2", "korvo-seqdialogs-copy.log"));
    const unsigned long seq = m_s->openPanel("Korvo Drum Editor One []");
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << m_s->log;

    // A right click on the track's row opens the track dialog; its volume slider moves slot
    // 1's level knob in the main window at once, and Cancel keeps it.
    const juce::Rectangle<int> knob(10, 50, 60, 55);
    const juce::Image before = m_s->x.grab(m_s->mainWindow).getClippedImage(knob);
    click(seq, 100, kGridY + 20, 3);
    const unsigned long track = waitWindow("Track Info");
    ASSERT_NE(track, 0u) << "no track dialog; see " << m_s->log;
    keep(m_s->x.grab(track), "track-info.png");
    click(track, kVolumeX, kVolumeY);
    int changed = 0;
    waitFor(
        [&] {
            const juce::Image after = m_s->x.grab(m_s->mainWindow).getClippedImage(knob);
            changed = 0;
            for (int y = 0; y < knob.getHeight(); ++y)
                for (int x = 0; x < knob.getWidth(); ++x)
                    changed += before.getPixelAt(x, y) != after.getPixelAt(x, y);
            return changed > 20;
        },
        10s);
    EXPECT_GT(changed, 20) << "the level knob did not move";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Track Info") == 0; }, 10s));

    // With the track selected, measures 1..2 (shown) onto 2..3: the question answered yes,
    // the first measure's note copied into the second.
    const unsigned long copy = menuDialog(seq, 3, "Copy Measures");
    ASSERT_NE(copy, 0u) << "no copy dialog; see " << m_s->log;
    keep(m_s->x.grab(copy), "copy-measures.png");
    enter(copy, kCopyFieldX, kCopyFromY, "1");
    enter(copy, kCopyFieldX, kCopyToY, "2");
    enter(copy, kCopyFieldX, kCopyForY, "2");
    click(copy, kCopyOkX, kCopyOkY);
    const std::string question = "A part of source overlaps destination. OK?";
    const unsigned long asked =
        waitDrawn(m_s->x, question, {0, 0, 400, 20}, kAlertColour, 0.5, 20s);
    ASSERT_NE(asked, 0u) << "no overlap question";
    keep(m_s->x.grab(asked), "overlap-question.png");
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Copy Measures") == 0; }, 10s));
    const fs::path saved = m_folder / "Copied.seqkorvo";
    ASSERT_TRUE(m_s->save(seq, saved)) << "File > Save failed; see " << m_s->log;
    std::ifstream in(saved);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n2\n0,0,127,2,0\n1,0,127,2,0\n64\n"), std::string::npos)
        << text.str();

    // The play switch on: a click at every beat until the song ends with its last note (at
    // 2 s), where without the metronome only the two notes would be heard.
    const unsigned long metronome = menuDialog(seq, 5, "Metronome Setting");
    ASSERT_NE(metronome, 0u) << "no metronome dialog; see " << m_s->log;
    click(metronome, kPlaySwitchX, kPlaySwitchY);
    keep(m_s->x.grab(metronome), "metronome-setting.png");
    click(metronome, kMetronomeOkX, kMetronomeOkY);
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Metronome Setting") == 0; }, 10s));
    expectSteadyBeat(m_s->client, play(seq, 5, 0.5, 0.25), 5, 0.5);

    // Closing the window keeps the choice for the next opening.
    EXPECT_TRUE(closeWindow(seq, "Korvo Drum Editor Copied []"))
        << "the window stayed 20 s after its close request; see " << m_s->log;
    EXPECT_TRUE(waitFor(
        [&] { return settingValue(m_s->korvo->settingsText(), "iMetronomeKind") == "3"; }, 10s))
        << m_s->korvo->settingsText();
    // Opened again on the saved song, the window plays with the clicks.
    const unsigned long again = m_s->openPanel("Korvo Drum Editor Copied []");
    ASSERT_NE(again, 0u) << "the window did not open again; see " << m_s->log;
    const auto clicks = play(again, 5, 0.5, 0.25);
    EXPECT_GE(clicks.size(), 5u) << ::testing::PrintToString(clicks);
}

// Without a song file the window shows the demo pattern, whose track 0 starts with a note at
// measure 0, clock 0 with its off sound on. A roll with the stored defaults (16 notes, 20
// clocks apart, velocities 40 to 120, gate 15) adds 15 notes, seen in the saved song.
TEST_F(SeqDialogsEndToEnd, DefaultRollOnADemoNoteReachesTheSavedSong)
{
    m_s.emplace("korvo-seqdlg3", "korvo-seqdialogs-demo.log");
    ASSERT_TRUE(m_s->start());
    const unsigned long seq = m_s->openPanel("Korvo Drum Editor ? []");
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << m_s->log;
    std::pair<int, int> pointer;
    const unsigned long dialog = noteDialog(seq, pointer);
    ASSERT_NE(dialog, 0u) << "no note dialog; see " << m_s->log;
    ASSERT_TRUE(showRoll(dialog));
    click(dialog, kCreateX, kCreateY);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return m_s->x.find("Note Info") == 0; }, 10s));

    const fs::path rolled = m_folder / "Demo.seqkorvo";
    ASSERT_TRUE(m_s->save(seq, rolled)) << "File > Save failed; see " << m_s->log;
    // (measure, clock, velocity, gate, off sound) of track 0's first note and the notes of
    // gate 15, which the demo pattern has none of.
    using Row = std::array<int, 5>;
    std::vector<Row> rows, expected{{0, 0, 40, 120, 1}};
    for (const SongNote& n : songNotes(rolled))
        if (n.track == 0 && ((n.measure == 0 && n.clock == 0) || n.duration == 15))
            rows.push_back({n.measure, n.clock, n.velocity, n.duration, n.off});
    for (int k = 1; k <= 15; ++k)
        expected.push_back({0, 20 * k, 40 + 5 * k, 15, 1});
    EXPECT_EQ(rows, expected);
}

} // namespace
