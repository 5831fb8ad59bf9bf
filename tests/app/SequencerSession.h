// What the end-to-end tests of the sequencer window share: X input through xdotool, Korvo
// started on a private JACK server beside the test's client, the window opened from the
// main window's "Sequencer" menu, File > Save... from the toolbar's menu label, and the
// notes of a saved song file. Needs KORVO_APP_PATH and KORVO_ARTIFACT_DIR.
#pragma once

#include "tests/app/AppEndToEnd.h"
#include "tests/app/JuceFilePanel.h"
#include "tests/app/JuceMenus.h"
#include "tests/support/XWindows.h"
#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvo_e2e {

inline std::filesystem::path artifactDir()
{
    const std::filesystem::path dir = KORVO_ARTIFACT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool click(unsigned long window, int x, int y, int button = 1)
{
    const bool ok = xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                             std::to_string(y), "click", std::to_string(button)});
    std::this_thread::sleep_for(300ms);
    return ok;
}

inline bool keys(std::initializer_list<const char*> names)
{
    for (const char* k : names) {
        if (!xdotool({"key", k}))
            return false;
        std::this_thread::sleep_for(150ms);
    }
    return true;
}

// A note of a song file: the place of its track in the file, then its line
// "measure,clock,velocity,gate,off".
struct SongNote
{
    int track, measure, clock, velocity, duration, off;
};

// Each track's block in a song file is its header line, eight fields, the note count and
// one line a note.
inline std::vector<SongNote> songNotes(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find_last_not_of("\r") + 1));
    std::vector<SongNote> notes;
    int track = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "Track Ver1.2" || i + 9 >= lines.size())
            continue;
        ++track;
        const int count = std::atoi(lines[i + 9].c_str());
        for (int k = 0; k < count && i + 10 + k < lines.size(); ++k) {
            SongNote n{track, 0, 0, 0, 0, 0};
            if (std::sscanf(lines[i + 10 + k].c_str(), "%d,%d,%d,%d,%d", &n.measure, &n.clock,
                            &n.velocity, &n.duration, &n.off) == 5)
                notes.push_back(n);
        }
    }
    return notes;
}

// A settings file of these keys and values.
inline std::string settingsXml(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (const auto& [key, value] : values)
        text += "  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\n";
    return text + "</PROPERTIES>\n";
}

// The main window's menu bar: "Sequencer" and its first item, "Open Panel"; the sequencer
// window's menu label in its toolbar (a 1-pixel border and the 26-pixel title bar above the
// 40-pixel toolbar).
constexpr int kSequencerMenuX = 175, kOpenPanelY = 12;
constexpr int kSeqMenuButtonX = 45, kSeqToolbarY = 27 + 20;
// A row of the main window's menu bar above its titles, and its colour there (the bar is
// shaded from top to bottom).
const juce::Rectangle<int> kMenuBarArea(kSequencerMenuX - 40, 3, 40, 1);
const juce::Colour kMenuBarColour(0xff20262a);
// The sequencer window's toolbar (client coordinates) and its colour.
const juce::Rectangle<int> kSeqToolbarArea(0, 27, 400, 40);
const juce::Colour kSeqToolbarColour(0xff3c3c3c);

// A private JACK server, the test's client on it (there before Korvo, so Korvo's settings
// can name its MIDI port), and Korvo with a fresh settings folder.
struct SequencerSession
{
    static constexpr int kSampleRate = 44100;
    // What the client can record: a run that starts late on a loaded machine (its click taken
    // seconds after it was made) still has room for all its notes.
    static constexpr std::size_t kRecordFrames = std::size_t(kSampleRate) * 30;

    SequencerSession(const std::string& name, const std::string& logName)
        : server(name, kSampleRate), client(kRecordFrames), log((artifactDir() / logName).string())
    {
    }

    // Korvo up with these settings (JUCE's own file panels), its output connected to the
    // client, its main window found.
    ::testing::AssertionResult start(const std::string& settingsText = {})
    {
        if (!x.ok())
            return ::testing::AssertionFailure() << "no X display";
        if (!server.ready() || !client.ok())
            return ::testing::AssertionFailure() << "no JACK server or client";
        korvo.emplace(KORVO_APP_PATH, server.name(), log, settingsText,
                      std::vector<std::string>{"PATH=" + plainPath()});
        if (!korvo->started())
            return ::testing::AssertionFailure() << "Korvo did not start";
        if (!waitFor([&] { return (mainWindow = x.find("Korvo")) != 0; }, 60s))
            return ::testing::AssertionFailure() << "no main window; see " << log;
        if (!waitFor(
                [&] {
                    return client.connect("Korvo:out_1", client.name(client.inL()).c_str()) &&
                           client.connect("Korvo:out_2", client.name(client.inR()).c_str());
                },
                60s))
            return ::testing::AssertionFailure() << "Korvo's output not connected; see " << log;
        if (waitDrawn(x, "Korvo", kMenuBarArea, kMenuBarColour, 0.5, 60s) == 0)
            return ::testing::AssertionFailure() << "no menu bar drawn; see " << log;
        return ::testing::AssertionSuccess();
    }

    // The main window's "Sequencer" menu, up and drawn; 0 when it did not come.
    unsigned long sequencerMenu() { return openMenu(x, mainWindow, kSequencerMenuX, 10); }

    // "Sequencer" -> "Open Panel"; the window with that title once its toolbar is drawn (from
    // then on it takes clicks). 0, with a failure naming what was awaited, when it did not come.
    unsigned long openPanel(const std::string& title)
    {
        const unsigned long menu = sequencerMenu();
        if (menu == 0 || !chooseMenuItem(x, menu, 40, kOpenPanelY))
            return 0;
        const unsigned long window =
            waitDrawn(x, title, kSeqToolbarArea, kSeqToolbarColour, 0.3, 30s);
        if (window == 0)
            ADD_FAILURE() << "no window \"" << title << "\" with its toolbar drawn within 30 s";
        return window;
    }

    // The toolbar button at (bx, by) of the window clicked once: the pointer rests on it until
    // the window takes the click there, and the click counts as received once the button is
    // drawn anew (its image switched on). False, with a failure naming what was awaited, when
    // it was not.
    bool press(unsigned long window, int bx, int by)
    {
        xdotool({"mousemove", "--window", std::to_string(window), std::to_string(bx),
                 std::to_string(by)});
        const juce::Rectangle<int> button(bx - 14, by - 14, 28, 28);
        if (!waitTakesClicks(x, window, button))
            return false;
        const auto clickHere = [] { xdotool({"click", "1"}); };
        if (!redrawnAfter(x, window, button, clickHere, 20s)) {
            ADD_FAILURE() << "the button at " << bx << ", " << by
                          << " was not drawn anew within 20 s of its click";
            return false;
        }
        return true;
    }

    // File > Save... from the toolbar's menu label, into `file`.
    bool save(unsigned long window, const std::filesystem::path& file)
    {
        if (openMenu(x, window, kSeqMenuButtonX, kSeqToolbarY) == 0)
            return false;
        // Open Panel (disabled), Close Panel, then File with New, Open..., Save...
        keys({"Down", "Down", "Right"});
        if (waitMenu(x, 2, 10s) == 0)
            return false;
        keys({"Down", "Down", "Return"});
        std::filesystem::remove(file);
        if (!chooseInJucePanel(x, "", file.string()))
            return false;
        // Korvo writes a temporary file and renames it: the file is whole once it is there.
        return waitFor([&] { return std::filesystem::exists(file); }, 20s);
    }

    XWindows x; // before Korvo starts
    JackTestServer server;
    TestClient client;
    std::string log;
    std::optional<KorvoProcess> korvo;
    unsigned long mainWindow = 0;
};

} // namespace korvo_e2e
