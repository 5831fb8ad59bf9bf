// The sequencer window of the real Korvo, driven through real X input (xdotool) on a private
// X server, with Korvo's output recorded from a private JACK server: opened from the
// "Sequencer" menu on a stored song, played from its toolbar, its tempo typed and its zoom
// changed, closed; and the main window closed while the sequencer plays.
#include "tests/app/AppEndToEnd.h"
#include "tests/app/JuceFilePanel.h"
#include "tests/app/XWindows.h"
#include "tests/support/JackTestServer.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr std::size_t kWindow = kRate / 100; // 10 ms

// The sequencer window's controls (client coordinates: a 1-pixel border and the 26-pixel
// title bar above the 40-pixel toolbar).
constexpr int kToolbarY = 27 + 20;
constexpr int kPlayX = 257, kTempoX = 753, kZoomOutX = 853;
// The main window's menu bar: "Sequencer" and its first item, "Open Panel".
constexpr int kSequencerMenuX = 175, kOpenPanelY = 12;

// A song of one track (note 35, slot 1) with three notes 500 ms apart at 4/4 and 240.
const char* const kSong = "TesselEdit Ver1.3\n44\n240\n\n\n1\n"
                          "Track Ver1.2\nKick\n35\n-1\n50\n0\n127\nFalse\nFalse\n3\n"
                          "0,0,127,0,0\n0,240,127,0,0\n1,0,127,0,0\n64\n";

fs::path artifactDir()
{
    const fs::path dir = KORVO_ARTIFACT_DIR;
    fs::create_directories(dir);
    return dir;
}

void click(unsigned long window, int x, int y)
{
    xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
             "click", "1"});
    std::this_thread::sleep_for(300ms);
}

// Onsets in seconds by the server's clock: the first sample of a 10 ms window at least four
// times as loud as the one before it.
std::vector<double> onsets(const TestClient& client)
{
    const std::size_t frames = client.recorded();
    std::vector<double> rmsOf;
    for (std::size_t w = 0; (w + 1) * kWindow <= frames; ++w)
        rmsOf.push_back(rms(client.left(), w * kWindow, kWindow));
    std::vector<double> out;
    for (std::size_t w = 1; w < rmsOf.size(); ++w) {
        if (!(rmsOf[w] > 0.01 && rmsOf[w] > 4.0 * rmsOf[w - 1]))
            continue;
        // The first sample of the note, in this window or the one before.
        // (louder than the tail of a note before it).
        const double threshold = std::max(1e-3, 4.0 * rmsOf[w - 1]);
        std::size_t first = (w - 1) * kWindow;
        while (first < (w + 1) * kWindow && std::fabs(client.left()[first]) <= threshold)
            ++first;
        const double t = client.secondsAt(first, kRate);
        if (out.empty() || t - out.back() > 0.3)
            out.push_back(t);
    }
    return out;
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

    std::string settings() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"sSeqFilePath\" val=\"" +
               (m_folder / "Beat.seqkorvo").string() +
               "\"/>\n"
               // Small rows: the whole window fits the 800-pixel screen.
               "  <VALUE name=\"iVerticalRange\" val=\"0\"/>\n</PROPERTIES>\n";
    }

    // Korvo up, its output connected to the client, its main window found.
    ::testing::AssertionResult start(JackTestServer& server, TestClient& client,
                                     KorvoProcess& korvo, const fs::path& log)
    {
        if (!m_x.ok())
            return ::testing::AssertionFailure() << "no X display";
        if (!server.ready() || !client.ok() || !korvo.started())
            return ::testing::AssertionFailure() << "no JACK server, client or Korvo";
        if (!waitFor([&] { return (m_main = m_x.find("Korvo")) != 0; }, 60s))
            return ::testing::AssertionFailure() << "no main window; see " << log;
        if (!waitFor(
                [&] {
                    return client.connect("Korvo:out_1", client.name(client.inL()).c_str()) &&
                           client.connect("Korvo:out_2", client.name(client.inR()).c_str());
                },
                60s))
            return ::testing::AssertionFailure() << "Korvo's output not connected; see " << log;
        std::this_thread::sleep_for(1500ms);
        return ::testing::AssertionSuccess();
    }

    // "Sequencer" -> "Open Panel"; the window with that title. A click that a busy machine
    // loses (the menu not yet up, or closed again) is tried again.
    unsigned long openPanel(const std::string& title)
    {
        unsigned long window = 0;
        for (int attempt = 0; attempt < 3 && window == 0; ++attempt) {
            click(m_main, kSequencerMenuX, 10);
            unsigned long menu = 0;
            if (!waitFor([&] { return (menu = m_x.find("menu")) != 0; }, 10s))
                continue;
            std::this_thread::sleep_for(700ms); // a new menu ignores a click that comes at once
            click(menu, 40, kOpenPanelY);
            waitFor([&] { return m_x.find("menu") == 0; }, 5s);
            waitFor([&] { return (window = m_x.find(title)) != 0; }, 20s);
            if (window == 0 && m_x.find("menu") != 0)
                xdotool({"key", "Escape"});
        }
        std::this_thread::sleep_for(500ms);
        return window;
    }

    XWindows m_x;
    unsigned long m_main = 0;
    fs::path m_folder;
};

TEST_F(SequencerEndToEnd, OpensTheStoredSongPlaysItAndKeepsTempoAndZoomOnClosing)
{
    JackTestServer server("korvo-seq-" + std::to_string(::getpid()), kRate);
    TestClient client(kRate * 8);
    const fs::path log = artifactDir() / "korvo-sequencer.log";
    KorvoProcess korvo(KORVO_APP_PATH, server.name(), log.string(), settings());
    ASSERT_TRUE(start(server, client, korvo, log));

    const unsigned long seq = openPanel("Korvo Drum Editor Beat []");
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << log;

    client.recordAgain();
    click(seq, kPlayX, kToolbarY);
    waitFor([&] { return onsets(client).size() >= 3; }, 6s);
    std::this_thread::sleep_for(1000ms); // and nothing after the song's end
    const auto times = onsets(client);
    ASSERT_EQ(times.size(), 3u) << "three notes, then the song ends";
    // One period of the server, plus the play thread's wake-up on a loaded machine (a first
    // note late by 30 ms has been seen with the machine's load at three times its cores).
    const double period = 256.0 / kRate;
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.5, 0.04 + period) << i;

    const juce::Image shot = m_x.grab(seq);
    EXPECT_EQ(shot.getHeight(), 30 * 16 + 117);
    if (shot.isValid()) {
        juce::FileOutputStream out(juce::File((artifactDir() / "korvo-sequencer.png").string()));
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    xdotool({"windowfocus", "--sync", std::to_string(seq)});
    click(seq, kTempoX, kToolbarY);
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "30", "150"});
    xdotool({"key", "Return"});
    click(seq, kZoomOutX, kToolbarY);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(settingValue(korvo.settingsText(), "fBaseTempo"), "") << "kept until closing";

    m_x.requestClose(seq);
    ASSERT_TRUE(waitFor([&] { return m_x.find("Korvo Drum Editor Beat []") == 0; }, 10s));
    ASSERT_TRUE(
        waitFor([&] { return !settingValue(korvo.settingsText(), "fBaseTempo").empty(); }, 10s));
    const std::string stored = korvo.settingsText();
    EXPECT_EQ(std::stod(settingValue(stored, "fBaseTempo")), 150.0);
    EXPECT_EQ(settingValue(stored, "iDotsPerMeasId"), "3");
    // Open Panel is offered again.
    EXPECT_NE(openPanel("Korvo Drum Editor Beat []"), 0u);
}

TEST_F(SequencerEndToEnd, ClosingTheMainWindowWhileTheSequencerPlaysEndsKorvo)
{
    JackTestServer server("korvo-seqq-" + std::to_string(::getpid()), kRate);
    TestClient client(kRate * 8);
    const fs::path log = artifactDir() / "korvo-sequencer-quit.log";
    KorvoProcess korvo(KORVO_APP_PATH, server.name(), log.string(), settings());
    ASSERT_TRUE(start(server, client, korvo, log));
    const unsigned long seq = openPanel("Korvo Drum Editor Beat []");
    ASSERT_NE(seq, 0u) << "no sequencer window; see " << log;
    click(seq, kPlayX, kToolbarY);
    std::this_thread::sleep_for(300ms);

    std::optional<int> code;
    for (int i = 0; i < 5 && !code; ++i) {
        m_x.requestClose(m_main);
        code = korvo.waitForExit(5s);
    }
    ASSERT_TRUE(code.has_value()) << "Korvo did not end; see " << log;
    EXPECT_EQ(*code, 0) << "see " << log;
}

} // namespace
