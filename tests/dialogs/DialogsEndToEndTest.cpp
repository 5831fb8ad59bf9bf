// The real Korvo on a private X server and a JACK server with four playback ports, driven
// with xdotool: the device settings choose the second channel pair, which a pad then plays
// on and a relaunch keeps; with note-off reception switched on in the preferences, a note-off
// ends the note; opening and closing the settings leaves no JACK client of Korvo's behind.
#include "tests/app/AppEndToEnd.h"
#include "tests/app/JuceFilePanel.h"
#include "tests/app/JuceMenus.h"
#include "tests/support/XWindows.h"
#include "tests/support/JackClients.h"
#include "tests/support/JackClose.h"
#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace korvo_e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
// A pad's note is judged over this many frames from its start.
constexpr std::size_t kJudged = kRate / 2;
// A row of the main window's menu bar above its titles, and its colour there: the window is
// drawn, and takes clicks, once it shows.
const juce::Rectangle<int> kMenuBarArea(135, 3, 40, 1);
const juce::Colour kMenuBarColour(0xff20262a);
// The dialogs' background (JUCE's default look's window colour), and the instrument editor's.
const juce::Colour kDialogColour(0xff323e44), kEditorColour(0xffececec);

// Four recorded audio inputs and one MIDI output that sends messages at chosen frames.
class Recorder
{
public:
    explicit Recorder(std::size_t frames)
    {
        for (auto& c : m_channels)
            c.assign(frames, 0.0f);
        m_client = jack_client_open("korvo-dialogs-e2e", JackNoStartServer, nullptr);
        if (!m_client)
            return;
        m_midi =
            jack_port_register(m_client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        for (int i = 0; i < 4; ++i)
            m_in[i] = jack_port_register(m_client, ("in_" + std::to_string(i + 1)).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &Recorder::process, this);
        m_xruns.attach(m_client);
        m_closer.activate(m_client);
    }
    ~Recorder() { m_closer.close(m_client, "korvo-dialogs-e2e"); }
    bool ok() const { return m_client && m_midi && m_in[3]; }
    jack_client_t* client() const { return m_client; }
    bool portExists(const std::string& name) const
    {
        return jack_port_by_name(m_client, name.c_str()) != nullptr;
    }
    // Korvo's outputs 1..4 to the inputs 1..4 and the MIDI output to Korvo's input port;
    // already connected counts as connected.
    bool connectAll()
    {
        bool all = true;
        for (int i = 0; i < 4; ++i)
            all = connect("Korvo:out_" + std::to_string(i + 1), jack_port_name(m_in[i])) && all;
        return connect(jack_port_name(m_midi), "MidiLib Client:MidiLib-InPort") && all;
    }

    // Starts a new recording; the messages go out at their frame offsets into it.
    void record(std::vector<std::pair<std::size_t, std::array<unsigned char, 3>>> messages = {})
    {
        m_recording.store(false);
        std::this_thread::sleep_for(50ms);
        for (auto& c : m_channels)
            std::fill(c.begin(), c.end(), 0.0f);
        if (messages.size() > m_sends.size())
            ADD_FAILURE() << "a recording sends " << m_sends.size() << " messages at most";
        m_messages = std::move(messages);
        m_messages.resize(std::min(m_messages.size(), m_sends.size()));
        for (auto& send : m_sends)
            send.expect();
        m_scanned = 0;
        m_count.store(0);
        m_recording.store(true);
    }
    std::size_t recorded() const { return m_count.load(); }
    bool full() const { return recorded() >= m_channels[0].size(); }
    // True once every message of the recording has had its few cycles to arrive.
    bool messagesSettled() const
    {
        for (std::size_t i = 0; i < m_messages.size(); ++i)
            if (!m_sends[i].settled())
                return false;
        return true;
    }
    // True when the server reported a late cycle around the send of a message of the
    // recording, which may then have been lost on its way.
    bool messageMetLateCycle() const
    {
        for (std::size_t i = 0; i < m_messages.size(); ++i)
            if (m_sends[i].met())
                return true;
        return false;
    }
    // The first frame any input heard so far; recorded() when none did. Searches only what
    // came since the last call.
    std::size_t firstSound()
    {
        const std::size_t n = recorded();
        for (; m_scanned < n; ++m_scanned)
            for (const auto& c : m_channels)
                if (std::fabs(c[m_scanned]) > 1e-3f)
                    return m_scanned;
        return n;
    }
    const std::vector<float>& channel(int i) const { return m_channels[i]; }

private:
    bool connect(const std::string& from, const std::string& to)
    {
        const int r = jack_connect(m_client, from.c_str(), to.c_str());
        return r == 0 || r == EEXIST;
    }

    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<Recorder*>(arg);
        void* midi = jack_port_get_buffer(self->m_midi, n);
        jack_midi_clear_buffer(midi);
        if (!self->m_recording.load())
            return 0;
        const std::size_t start = self->m_count.load();
        const int xruns = self->m_xruns.count();
        for (std::size_t i = 0; i < self->m_messages.size(); ++i) {
            const auto& [at, bytes] = self->m_messages[i];
            self->m_sends[i].cycle(xruns);
            if (at < start || at >= start + n)
                continue;
            self->m_sends[i].sent(xruns);
            if (jack_midi_data_t* ev =
                    jack_midi_event_reserve(midi, static_cast<jack_nframes_t>(at - start), 3))
                std::copy(bytes.begin(), bytes.end(), ev);
        }
        std::size_t pos = start;
        for (int c = 0; c < 4; ++c) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(self->m_in[c], n));
            auto& out = self->m_channels[c];
            pos = start;
            for (jack_nframes_t j = 0; j < n && pos < out.size(); ++j, ++pos)
                out[pos] = in[j];
        }
        self->m_count.store(pos);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_midi = nullptr;
    jack_port_t* m_in[4] = {};
    std::array<std::vector<float>, 4> m_channels;
    std::vector<std::pair<std::size_t, std::array<unsigned char, 3>>> m_messages;
    // Whether a late cycle met each message's send; a recording sends two at most.
    std::array<LateCycleAtSend, 2> m_sends;
    std::size_t m_scanned = 0;
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_recording{false};
    korvo::test::XrunCount m_xruns;
    korvo::test::JackClientCloser m_closer;
};

class DialogsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        artifacts = fs::path(KORVO_ARTIFACT_DIR);
        fs::create_directories(artifacts);
        std::string pattern = (fs::temp_directory_path() / "korvo-dialogs-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        config = pattern;
        ASSERT_TRUE(x.ok()) << "no X display";
        ASSERT_TRUE(server.ready()) << "jackd did not come up";
        ASSERT_TRUE(recorder.ok());
    }

    void TearDown() override
    {
        stopProcess(korvo);
        fs::remove_all(config);
    }

    void launch()
    {
        // One log per test and launch, so a failure's log outlives the tests after it.
        const std::string log =
            (artifacts /
             ("korvo-dialogs-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(++launches) + ".log"))
                .string();
        korvo = spawn({KORVO_APP_PATH},
                      environmentWith({"KORVO_CONFIG_DIR=" + config.string(),
                                       "JACK_DEFAULT_SERVER=" + server.name(),
                                       "JACK_NO_START_SERVER=1", "PATH=" + plainPath()}),
                      log);
        ASSERT_GT(korvo, 0);
        ASSERT_TRUE(waitFor([&] { return (mainWindow = x.find("Korvo")) != 0; }, 60s))
            << "no main window; see " << log;
        ASSERT_TRUE(waitFor([&] { return recorder.portExists("Korvo:out_4"); }, 60s));
        ASSERT_TRUE(waitFor([&] { return recorder.connectAll(); }, 30s));
        ASSERT_NE(waitDrawn(x, "Korvo", kMenuBarArea, kMenuBarColour, 0.5, 60s), 0u)
            << "no menu bar drawn; see " << log;
    }

    // Korvo quits when its main window is asked to close, once (its dialogs are gone by then).
    void quit()
    {
        x.requestClose(mainWindow);
        ASSERT_TRUE(waitExit(korvo, 30s).has_value())
            << "Korvo did not end within 30 s of its main window's close request";
        korvo = -1;
    }

    static void click(unsigned long window, int x, int y)
    {
        xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                 std::to_string(y), "click", "1"});
    }
    // Clicks at (px, py) once the window takes the click there; true once what the click
    // brings about shows, within 20 s.
    template <typename Effect> bool clickShows(unsigned long window, int px, int py, Effect shown)
    {
        if (!waitTakesClicks(x, window, {px - 10, py - 10, 20, 20}))
            return false;
        click(window, px, py);
        return waitFor(shown, 20s);
    }
    // Clicks at (px, py) once; true once the area of the window around it is drawn anew, within
    // 20 s. The pointer rests there first until the window takes the click: a hover look is not
    // taken for the click's.
    bool clickRedrawn(unsigned long window, int px, int py)
    {
        const juce::Rectangle<int> area(px - 10, py - 10, 20, 20);
        xdotool({"mousemove", "--window", std::to_string(window), std::to_string(px),
                 std::to_string(py)});
        const auto clickHere = [] { xdotool({"click", "1"}); };
        return waitTakesClicks(x, window, area) && redrawnAfter(x, window, area, clickHere, 20s);
    }
    bool opens(const std::string& title) { return x.find(title) != 0; }
    // The item at (px, py) of a menu chosen; the menu gone, so it is not taken for the next.
    void choose(unsigned long menu, int px, int py)
    {
        EXPECT_TRUE(chooseMenuItem(x, menu, px, py)) << "the menu item was not taken";
    }
    // A new window once much of it shows `colour` (its own paint) and it is still: from then on
    // it takes clicks. 0 when not within 20 s.
    unsigned long waitWindow(const std::string& title, juce::Colour colour = kDialogColour)
    {
        const juce::Rectangle<int> all(0, 0, 2000, 2000);
        const unsigned long w = waitDrawn(x, title, all, colour, 0.2, 20s);
        return w != 0 && waitStill(x, w, all) ? w : 0;
    }

    // A menu of the main window's menu bar (at x in the bar), then its item at y.
    unsigned long openMenuEntry(int barX, int itemY, const std::string& title)
    {
        const unsigned long menu = openMenu(x, mainWindow, barX, 10);
        if (menu == 0 || !chooseMenuItem(x, menu, 100, itemY))
            return 0;
        return waitWindow(title);
    }
    // The "Settings" menu's entry `index`.
    unsigned long openSettingsEntry(int index, const std::string& title)
    {
        return openMenuEntry(94, 14 + 20 * index, title);
    }

    // JUCE's own file panel, answered with `path`.
    void choosePath(const std::string& title, const std::string& path)
    {
        ASSERT_TRUE(chooseInJucePanel(x, title, path)) << "the panel " << title << " stayed open";
    }

    // Escape closes a dialog; the pointer goes over it first, so it has the keys.
    void closeDialog(unsigned long dialog, const std::string& title)
    {
        click(dialog, 5, 5);
        xdotool({"key", "Escape"});
        EXPECT_TRUE(waitFor([&] { return x.find(title) == 0; }, 20s))
            << "the dialog \"" << title << "\" stayed 20 s after Escape";
    }

    std::string setting(const std::string& key)
    {
        std::ifstream in(config / "Korvo.settings");
        std::stringstream text;
        text << in.rdbuf();
        return settingValue(text.str(), key);
    }

    // Presses a slot's pad, once the main window takes the click there (the dialogs the test
    // opened have gone), and records until kJudged frames past the note's start are in: the
    // recording's length does not decide how much of the note is judged. The note's first
    // frame on any output; nothing, with a failure naming what was awaited, when none came.
    std::optional<std::size_t> playPad(int slot)
    {
        const int px = 41 + 59 * slot, py = 210;
        if (!waitTakesClicks(x, mainWindow, {px - 20, py - 20, 40, 40}))
            return std::nullopt;
        recorder.record();
        click(mainWindow, px, py);
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!recorder.full() && recorder.firstSound() + kJudged > recorder.recorded() &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(10ms);
        const std::size_t start = recorder.firstSound();
        if (start + kJudged > recorder.recorded()) {
            ADD_FAILURE() << "slot " << slot + 1 << "'s pad, pressed once the window took the "
                          << "click, brought no note of " << kJudged << " frames on any output in "
                          << recorder.recorded() << " frames recorded after the press";
            return std::nullopt;
        }
        return start;
    }

    // Presses slot 1's pad; returns the RMS of each output over the note's first kJudged
    // frames (all 0 when no note came).
    std::array<double, 4> padPress()
    {
        EXPECT_TRUE(waitFor([&] { return recorder.connectAll(); }, 30s))
            << "the recorder was not connected to Korvo's outputs within 30 s";
        std::array<double, 4> levels{};
        if (const auto start = playPad(0))
            for (int c = 0; c < 4; ++c)
                levels[c] = rms(recorder.channel(c), *start, kJudged);
        return levels;
    }

    fs::path artifacts, config;
    XWindows x;
    JackTestServer server{"korvo-dialogs-server", kRate, 4};
    // Room for a pad press that a loaded machine takes seconds late.
    Recorder recorder{kRate * 10};
    pid_t korvo = -1;
    unsigned long mainWindow = 0;
    int launches = 0;
};

TEST_F(DialogsEndToEnd, TheSecondPairIsChosenPlayedAndKept)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const unsigned long dialog = openSettingsEntry(0, "Audio and MIDI Settings");
    ASSERT_NE(dialog, 0u) << "the settings dialog did not open";

    const unsigned long pairs = openMenu(x, dialog, 270, 66); // the channel-pair chooser
    ASSERT_NE(pairs, 0u);
    const juce::Image list = x.grab(pairs);
    // Two items of 24 points, "1" and "3", in a 2-point frame.
    EXPECT_EQ(list.getHeight(), 52);
    choose(pairs, 100, list.getHeight() * 3 / 4);
    // The two keys are written one after the other: wait for both.
    EXPECT_TRUE(
        waitFor([&] { return setting("OUT1_CH") == "2" && setting("OUT2_CH") == "3"; }, 10s));
    EXPECT_EQ(setting("OUT1_CH"), "2");
    EXPECT_EQ(setting("OUT2_CH"), "3");
    closeDialog(dialog, "Audio and MIDI Settings");

    auto levels = padPress();
    EXPECT_GT(levels[2], 0.01);
    EXPECT_GT(levels[3], 0.01);
    EXPECT_EQ(levels[0], 0.0);
    EXPECT_EQ(levels[1], 0.0);

    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_EQ(setting("OUT1_CH"), "2");
    EXPECT_EQ(setting("OUT2_CH"), "3");
    ASSERT_NO_FATAL_FAILURE(launch());
    levels = padPress();
    EXPECT_GT(levels[2], 0.01);
    EXPECT_EQ(levels[0], 0.0);
}

TEST_F(DialogsEndToEnd, TheSettingsLeaveOnlyKorvosAudioAndMidiClients)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    for (int opening = 0; opening < 2; ++opening) {
        const unsigned long dialog = openSettingsEntry(0, "Audio and MIDI Settings");
        ASSERT_NE(dialog, 0u) << "the settings dialog did not open";
        closeDialog(dialog, "Audio and MIDI Settings");
    }
    // The output starts again as the dialog goes: the clients are judged once they settle
    // (30 s at most), so only one that stays fails.
    const std::set<std::string> withPorts{"system", "korvo-dialogs-e2e", "Korvo", "MidiLib Client"},
        audio{"Korvo"};
    waitFor(
        [&] {
            return korvo::test::jackClientsWithPorts(recorder.client()) == withPorts &&
                   korvo::test::korvoAudioClients(recorder.client()) == audio;
        },
        30s);
    EXPECT_EQ(korvo::test::jackClientsWithPorts(recorder.client()), withPorts);
    EXPECT_EQ(korvo::test::korvoAudioClients(recorder.client()), audio);
    EXPECT_GT(padPress()[0], 0.01);
}

TEST_F(DialogsEndToEnd, ANoteOffEndsTheNoteWhenReceptionIsOn)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const unsigned long prefs = openSettingsEntry(1, "Preferences");
    ASSERT_NE(prefs, 0u) << "the preferences did not open";
    ASSERT_TRUE(clickRedrawn(prefs, 30, 31)) << "\"Receive Note Off\" did not change";
    ASSERT_TRUE(waitFor([&] { return setting("ENABLE_NOTE_OFF") == "1"; }, 10s));
    closeDialog(prefs, "Preferences");

    // A take in which a late cycle met the note-on or the note-off on its way from the
    // recorder may have lost it: then, and only then, it is taken again, at most twice; the
    // last take is judged.
    const std::size_t off = kRate * 3 / 10, length = kRate;
    for (int take = 0; take < 3; ++take) {
        recorder.record({{0, {0x99, 35, 127}}, {off, {0x89, 35, 0}}});
        ASSERT_TRUE(waitFor(
            [&] { return recorder.recorded() >= length && recorder.messagesSettled(); }, 30s))
            << "a take of " << length << " frames and its two messages not done within 30 s";
        if (!recorder.messageMetLateCycle())
            break;
    }
    const auto& left = recorder.channel(0);
    const std::size_t start = onset(left, length);
    ASSERT_LT(start, off) << "no sound arrived";
    // Sounding just before the note-off (measured from the note's start), silent 60 ms after.
    const std::size_t window = kRate / 100;
    EXPECT_GT(rms(left, start + off - 2 * window, window), 1e-3);
    for (std::size_t at = start + off + kRate * 6 / 100; at + window < length; at += window)
        ASSERT_LT(rms(left, at, window), 1e-4) << "sounding at " << at;
}

TEST_F(DialogsEndToEnd, SaveAllWritesTheKitThatLoadsBack)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const fs::path kit = config / "kit";
    fs::create_directories(kit);
    const unsigned long dialog = openMenuEntry(20, 109, "Save All");
    ASSERT_NE(dialog, 0u) << "the save-all dialog did not open";
    ASSERT_TRUE(clickRedrawn(dialog, 32, 435)) << "slot 16's tick did not change";
    ASSERT_TRUE(clickShows(dialog, 368, 469, [&] { return opens("Parameters File(*.allprm)"); }))
        << "\"File...\" opened no panel within 20 s";
    choosePath("Parameters File(*.allprm)", (kit / "MyKit.allprm").string());
    // "OK"
    ASSERT_TRUE(clickShows(dialog, 368, 506, [&] { return !opens("Save All"); }))
        << "the save-all dialog stayed 20 s after \"OK\"";

    const int notes[] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51};
    std::string expected;
    for (int i = 1; i <= 15; ++i)
        expected += std::to_string(i) + ",NO NAME" + std::to_string(i) + ".prm," +
                    std::to_string(notes[i - 1]) + ",127,64\r\n";
    std::ifstream in(kit / "MyKit.allprm", std::ios::binary);
    std::stringstream list;
    list << in.rdbuf();
    EXPECT_EQ(list.str(), expected);
    int files = 0;
    for (const auto& e : fs::directory_iterator(kit))
        files += e.path().extension() == ".prm";
    EXPECT_EQ(files, 15);
    EXPECT_FALSE(fs::exists(kit / "NO NAME16.prm"));

    ASSERT_NO_FATAL_FAILURE(quit());
    ASSERT_NO_FATAL_FAILURE(launch());
    const juce::Rectangle<int> slot1Name(13, 24 + 124, 53, 20);
    const juce::Image fresh = x.grab(mainWindow).getClippedImage(slot1Name);
    const unsigned long menu = openMenu(x, mainWindow, 20, 10);
    ASSERT_NE(menu, 0u);
    choose(menu, 100, 14); // "Load Kit..."
    choosePath("Parameters File(*.allprm)", (kit / "MyKit.allprm").string());
    ASSERT_TRUE(waitFor([&] { return x.find("MyKit") != 0; }, 10s)) << "no kit title";
    // "NO NAME1" now where a fresh start shows "NO NAME".
    int differing = 0;
    const auto renamed = [&] {
        const juce::Image loaded = x.grab(x.find("MyKit")).getClippedImage(slot1Name);
        differing = 0;
        for (int yy = 0; yy < fresh.getHeight(); ++yy)
            for (int xx = 0; xx < fresh.getWidth(); ++xx)
                differing += fresh.getPixelAt(xx, yy) != loaded.getPixelAt(xx, yy);
        return differing > 10;
    };
    EXPECT_TRUE(waitFor(renamed, 10s)) << differing << " pixels of slot 1's name changed";
    mainWindow = x.find("MyKit");
}

TEST_F(DialogsEndToEnd, SlotOneCopiedOntoSlotTwoSoundsAndReadsTheSame)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // Slot 1 takes an instrument file ("Kick"): its name opens the editor and the menus.
    ASSERT_TRUE(clickShows(mainWindow, 39, 158, [&] { return opens("NO NAME [1]"); }))
        << "the instrument editor did not open within 20 s";
    ASSERT_NE(waitWindow("NO NAME [1]", kEditorColour), 0u)
        << "the instrument editor was not drawn and still within 20 s";
    const unsigned long file = openMenu(x, mainWindow, 20, 10);
    ASSERT_NE(file, 0u);
    choose(file, 100, 49); // "Load Instrument..."
    choosePath("Inst Parameter File(*.prm)", KORVO_KICK_FILE);
    // The editor, titled with the new name, goes: it would cover the other strips.
    const unsigned long editor = waitWindow("Kick [1]", kEditorColour);
    ASSERT_NE(editor, 0u) << "slot 1 did not take the file's name";
    x.requestClose(editor);
    ASSERT_TRUE(waitFor([&] { return x.find("Kick [1]") == 0; }, 20s))
        << "the editor stayed 20 s after its close request";

    const juce::Rectangle<int> name2(13 + 59, 24 + 124, 53, 20);
    const juce::Image before = x.grab(mainWindow);
    const std::optional<std::size_t> start1 = playPad(0);
    ASSERT_TRUE(start1) << "slot 1 did not sound";
    const std::vector<float> slot1 = recorder.channel(0);

    const unsigned long dialog = openMenuEntry(20, 89, "Copy Instrument");
    ASSERT_NE(dialog, 0u) << "the copy dialog did not open";
    const unsigned long slots = openMenu(x, dialog, 220, 65); // the destination chooser
    ASSERT_NE(slots, 0u);
    choose(slots, 60, 38); // slot 2
    // "OK"
    ASSERT_TRUE(clickShows(dialog, 308, 106, [&] { return !opens("Copy Instrument"); }))
        << "the copy dialog stayed 20 s after \"OK\"";

    // Slot 2 carries slot 1's name: its strip shows it and its editor is titled with it.
    int changed = 0;
    const auto nameChanged = [&] {
        const juce::Image after = x.grab(mainWindow);
        changed = 0;
        for (int yy = 0; yy < name2.getHeight(); ++yy)
            for (int xx = 0; xx < name2.getWidth(); ++xx)
                changed += after.getPixelAt(name2.getX() + xx, name2.getY() + yy) !=
                           before.getPixelAt(name2.getX() + xx, name2.getY() + yy);
        return changed > 10;
    };
    EXPECT_TRUE(waitFor(nameChanged, 10s)) << changed << " pixels of slot 2's name changed";

    // Slot 2 sounds as slot 1 did: the same wave at the same level, window by window from the
    // note's start at the best lag, judged by the median. A cycle the server drops or a late
    // client on a busy machine spoils or shifts a window or two, not the result.
    const std::optional<std::size_t> start2 = playPad(1);
    ASSERT_TRUE(start2) << "slot 2 did not sound";
    const WindowMatch match =
        medianWindowMatch(slot1, *start1, recorder.channel(0), *start2, kRate * 3 / 10, 1024, 600);
    EXPECT_GT(match.correlation, 0.95);
    EXPECT_NEAR(20.0 * std::log10(std::max(match.level, 1e-9)), 0.0, 1.0);
    EXPECT_TRUE(clickShows(mainWindow, 39 + 59, 158, [&] { return opens("Kick [2]"); }))
        << "no editor titled \"Kick [2]\" opened within 20 s";
}

} // namespace
