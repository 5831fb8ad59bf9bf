// The instrument edit window of the real Korvo, driven through real X input (xdotool) on a
// private X server, with Korvo's output recorded from a private JACK server: mutes, the
// waveform, the name, the metallic dialog, the audition and the note-number dialog, judged
// by window titles, by sound and by the settings Korvo stores.
#include "app/graph/BreakpointEdit.h"
#include "app/graph/DrawEnv.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "tests/app/AppEndToEnd.h"
#include "tests/app/JuceMenus.h"
#include "tests/support/XWindows.h"
#include "tests/support/JackTestServer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr std::size_t kWindow = kRate / 100; // 10 ms

// A left click at (x, y) of the window's client area.
bool click(unsigned long window, int x, int y)
{
    const bool ok = xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                             std::to_string(y), "click", "1"});
    std::this_thread::sleep_for(300ms);
    return ok;
}

// Gives the window the keyboard focus (there is no window manager to do it), clicks into a
// text field, replaces its text and presses Return.
bool typeInto(unsigned long window, int x, int y, const std::string& text)
{
    return xdotool({"windowfocus", "--sync", std::to_string(window)}) && click(window, x, y) &&
           xdotool({"key", "ctrl+a"}) && xdotool({"type", "--delay", "30", text}) &&
           xdotool({"key", "Return"});
}

// Slot 0 of the built-in kit after `edit`, at velocity 127, rendered here by the same engine.
std::vector<float> expectedSlot0(const std::function<void(VoiceParam&)>& edit, std::size_t frames)
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    edit(*gVoiceParam[0]);
    gDrum.StartVoice(0, 127, false);
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += 256)
        RenderEngineBlock(static_cast<int>(std::min<std::size_t>(256, frames - done)),
                          left.data() + done, right.data() + done);
    gDrum.StopAll();
    return left;
}

std::vector<double> windowRms(const std::vector<float>& s, std::size_t from, std::size_t count)
{
    std::vector<double> out;
    for (std::size_t w = 0; w < count && from + (w + 1) * kWindow <= s.size(); ++w)
        out.push_back(rms(s, from + w * kWindow, kWindow));
    return out;
}

// The share of 10 ms windows, over `count` windows where the expected note is above -40 dB of
// its loudest window, whose RMS is within 1 dB of it or of a neighbour of it. Both start at their
// onsets; a cycle the dummy driver drops, or a silent one from a late client, on a loaded
// machine shifts the rest of the recording by a few milliseconds.
double windowsWithinOneDb(const std::vector<float>& expected, const std::vector<float>& got,
                          std::size_t count)
{
    const std::size_t e0 = onset(expected, expected.size());
    const std::size_t g0 = onset(got, got.size());
    if (e0 >= expected.size() || g0 >= got.size())
        return 0.0;
    const auto e = windowRms(expected, e0, count);
    const auto g = windowRms(got, g0, count);
    const double loudest = *std::max_element(e.begin(), e.end());
    int judged = 0, within = 0;
    for (std::size_t w = 0; w < std::min(e.size(), g.size()); ++w) {
        if (e[w] < loudest * 0.01)
            continue;
        ++judged;
        bool matched = false;
        for (int d = -1; d <= 1 && !matched; ++d) {
            const long v = static_cast<long>(w) + d;
            matched = v >= 0 && static_cast<std::size_t>(v) < e.size() && g[w] > 0 && e[v] > 0 &&
                      std::fabs(20.0 * std::log10(g[w] / e[v])) <= 1.0;
        }
        within += matched;
    }
    return judged > 0 ? double(within) / judged : 0.0;
}

// True once the labels' column of the window (left of its fields, where no caret blinks) shows
// the same picture twice 300 ms apart, and more than one colour.
bool waitSettled(XWindows& x, unsigned long window)
{
    return waitFor(
        [&] {
            const juce::Image a = x.grab(window);
            std::this_thread::sleep_for(300ms);
            const juce::Image b = x.grab(window);
            if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
                return false;
            bool varied = false;
            for (int py = 0; py < a.getHeight(); py += 2)
                for (int px = 0; px < std::min(120, a.getWidth()); px += 2) {
                    if (a.getPixelAt(px, py) != b.getPixelAt(px, py))
                        return false;
                    varied = varied || a.getPixelAt(px, py) != a.getPixelAt(0, 0);
                }
            return varied;
        },
        20s);
}

// True while the PLAY button's title is green, as the window shows it while PLAY runs.
bool playTitleGreen(XWindows& x, unsigned long edit)
{
    const juce::Image shot = x.grab(edit);
    if (!shot.isValid())
        return false;
    for (int py = 300; py < 340; ++py)
        for (int px = 210; px < 280; ++px) {
            const juce::Colour c = shot.getPixelAt(px, py);
            if (c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40)
                return true;
        }
    return false;
}

// The level graph of an amplifier envelope window (client y 326, 900 x 220, over 2 s): its last
// point, fixed at 1e-5, dragged from 2 s to `seconds`. The sample the point ends at, by the
// graph's own grid; -1 when the pointer could not be moved.
int dragLevelEnd(unsigned long env, double seconds)
{
    constexpr int kLevelY = 326;
    TESSELDRAWENV level;
    ControlPointList any;
    level.m_cpList = &any;
    level.lClientX = 900;
    level.lClientY = 220;
    level.m_minValueY = static_cast<double>(1e-5f);
    level.m_maxValueY = 1.0;
    level.m_bYLog = 1;
    level.m_yMin = std::log10(level.m_minValueY); // as a draw sets them
    level.m_yMax = std::log10(level.m_maxValueY);
    InitGraph(&level, {});
    SetXRangeEnv(&level, 2.0);
    const int fromX = LinSampleToX(&level, 88200);
    const int toX = LinSampleToX(&level, static_cast<int>(seconds * kRate));
    const std::string y = std::to_string(kLevelY + LogValueToY(&level, 1e-5));
    const std::string w = std::to_string(env);
    bool ok = xdotool({"mousemove", "--window", w, std::to_string(fromX - 1), y});
    std::this_thread::sleep_for(200ms);
    ok = ok && xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(200ms);
    for (int px = fromX - 20; px > toX; px -= 20) {
        xdotool({"mousemove", "--window", w, std::to_string(px), y});
        std::this_thread::sleep_for(30ms);
    }
    ok = xdotool({"mousemove", "--window", w, std::to_string(toX), y}) && ok;
    std::this_thread::sleep_for(30ms);
    ok = xdotool({"mouseup", "1"}) && ok;
    std::this_thread::sleep_for(300ms);
    return ok ? GetGridSample(&level, toX) : -1;
}

float peak(const std::vector<float>& s, std::size_t frames)
{
    float p = 0.0f;
    for (std::size_t i = 0; i < frames && i < s.size(); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

// Layout of the windows (client coordinates): the main window's menu bar is 24 points high
// above its mixer; the edit window and dialogs have none.
constexpr int kMenuBar = 24;
constexpr int kNameButtonX = 39, kNameButtonY = kMenuBar + 134;
constexpr int kPadX = 41, kPadY = kMenuBar + 186;
constexpr int kComboX = 325, kComboY = 55;
// The waveform popup below the combo: 20-point items after a 2-point border.
int comboItemY(int index)
{
    return 66 + 2 + 20 * index + 10;
}

} // namespace

namespace {

// A screenshot kept beside the test's other output.
void saveArtifact(const juce::Image& image, const std::string& name);

// Korvo on a private X server and a private JACK server, its output connected to the test's
// client, its main window shown. The display opens before Korvo starts.
struct KorvoSession
{
    explicit KorvoSession(const std::string& tag, const std::string& settings = {},
                          const std::vector<std::string>& extraEnv = {})
        : server("korvo-" + tag, kRate), client(kRate * 12),
          log(artifactDir() / ("korvo-" + tag + ".log")),
          korvo(KORVO_APP_PATH, server.name(), log, settings, extraEnv)
    {
    }

    static fs::path artifactDir()
    {
        const fs::path dir = KORVO_ARTIFACT_DIR;
        fs::create_directories(dir);
        return dir;
    }

    ::testing::AssertionResult start()
    {
        if (!x.ok())
            return ::testing::AssertionFailure() << "no X display (the test runs under xvfb-run)";
        if (!server.ready())
            return ::testing::AssertionFailure() << "jackd did not come up";
        if (!client.ok() || !korvo.started())
            return ::testing::AssertionFailure() << "no JACK client or no Korvo process";
        if (!waitFor([&] { return (mainWindow = x.find("Korvo")) != 0; }, 60s))
            return ::testing::AssertionFailure() << "no main window; see " << log;
        if (!waitFor(
                [&] {
                    return client.portExists("Korvo:out_1") && client.portExists("Korvo:out_2");
                },
                60s))
            return ::testing::AssertionFailure()
                   << "Korvo's JACK ports did not appear; see " << log;
        if (!waitFor(
                [&] {
                    return client.connect("Korvo:out_1", client.name(client.inL()).c_str()) &&
                           client.connect("Korvo:out_2", client.name(client.inR()).c_str());
                },
                30s))
            return ::testing::AssertionFailure() << "Korvo's output not connected";
        std::this_thread::sleep_for(1500ms);
        return ::testing::AssertionSuccess();
    }

    // A pad press of slot 1, recorded for `seconds`.
    const std::vector<float>& padNote(double seconds)
    {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        client.recordAgain();
        EXPECT_TRUE(click(mainWindow, kPadX, kPadY));
        EXPECT_TRUE(waitFor([&] { return client.recorded() >= frames; }, 30s));
        return client.left();
    }

    XWindows x;
    JackTestServer server;
    TestClient client;
    std::string log;
    KorvoProcess korvo;
    unsigned long mainWindow = 0;
};

void saveArtifact(const juce::Image& image, const std::string& name)
{
    if (!image.isValid())
        return;
    const fs::path png = KorvoSession::artifactDir() / name;
    fs::remove(png);
    juce::FileOutputStream out(juce::File(png.string()));
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace

TEST(InstEditEndToEnd, EditWindowMutesChangesNamesAuditionsAndStoresNotes)
{
    KorvoSession session("instedit-e2e");
    ASSERT_TRUE(session.start());
    const fs::path artifacts = KorvoSession::artifactDir();
    XWindows& x = session.x;
    TestClient& client = session.client;
    KorvoProcess& korvo = session.korvo;
    const std::string& log = session.log;
    const unsigned long mainWindow = session.mainWindow;

    auto padNote = [&](double seconds) { return session.padNote(seconds); };

    // Slot 1's name button opens its edit window.
    ASSERT_TRUE(click(mainWindow, kNameButtonX, kNameButtonY));
    unsigned long edit = 0;
    ASSERT_TRUE(waitFor([&] { return (edit = x.find("NO NAME [1]")) != 0; }, 10s))
        << "no edit window; see " << log;
    std::this_thread::sleep_for(500ms);

    // Partial 1 muted: the pad is silent.
    ASSERT_TRUE(click(edit, 103, 75)); // mM1Sw
    EXPECT_LT(peak(padNote(1.0), kRate), 1e-4f);
    ASSERT_TRUE(click(edit, 103, 75));

    // A sine for partial 1 and the name "Kick": the title follows, the pad plays the sine.
    ASSERT_TRUE(click(edit, kComboX, kComboY));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click(edit, kComboX, comboItemY(SIN)));
    ASSERT_TRUE(typeInto(edit, 170, 21, "Kick")); // mInstName
    unsigned long kick = 0;
    EXPECT_TRUE(waitFor([&] { return (kick = x.find("Kick [1]")) != 0; }, 10s));
    std::string editTitle = "NO NAME [1]";
    if (kick != 0) {
        edit = kick;
        editTitle = "Kick [1]";
    }
    {
        const auto got = padNote(1.0);
        const auto expected =
            expectedSlot0([](VoiceParam& v) { v.m_partialParam[0].m_type = SIN; }, kRate);
        EXPECT_GE(windowsWithinOneDb(expected, got, 50), 0.9);
    }

    // Metallic with one oscillator, entered in the metallic dialog.
    ASSERT_TRUE(click(edit, kComboX, kComboY));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click(edit, kComboX, comboItemY(Metallic)));
    ASSERT_TRUE(click(edit, 416, 55)); // mMetalButtom
    unsigned long metal = 0;
    ASSERT_TRUE(waitFor([&] { return (metal = x.find("Metallic")) != 0; }, 10s));
    // Typed only once the dialog is drawn and still (keys sent to a dialog not yet shown are
    // lost on a loaded machine), and judged once the field shows what was typed.
    ASSERT_TRUE(waitSettled(x, metal)) << "the metallic dialog was not drawn";
    ASSERT_TRUE(redrawnAfter(x, metal, {126, 110, 100, 22},
                             [&] { ASSERT_TRUE(typeInto(metal, 176, 121, "1")); })) // mNum
        << "the typed count did not show";
    {
        const auto got = padNote(1.0);
        const auto expected = expectedSlot0(
            [](VoiceParam& v) {
                v.m_partialParam[0].m_type = Metallic;
                v.m_partialParam[0].m_metallic.m_num = 1;
            },
            kRate);
        EXPECT_GE(windowsWithinOneDb(expected, got, 50), 0.9);
    }
    x.requestClose(metal); // and gone before the edit window is clicked again
    waitFor([&] { return x.find("Metallic") == 0; }, 10s);

    // A short note for the audition, its level down to 1e-5 in 0.1 s: a note doubled 100 ms
    // after another is heard as a note of its own.
    ASSERT_TRUE(click(edit, 810, 202)); // mVcaEnvSw
    const std::string envTitle = editTitle.substr(0, editTitle.size() - 1) + ":1]";
    unsigned long env = 0;
    ASSERT_TRUE(waitFor([&] { return (env = x.find(envTitle)) != 0; }, 10s))
        << "no envelope window; see " << log;
    std::this_thread::sleep_for(500ms);
    ASSERT_NEAR(dragLevelEnd(env, 0.1), 4410, 441);
    x.requestClose(env);
    ASSERT_TRUE(waitFor([&] { return x.find(envTitle) == 0; }, 10s))
        << "the envelope window stayed";

    // PLAY with repeat: a note every 1.2 s until STOP. The notes are counted as they are heard,
    // and STOP is judged once the window shows it handled (PLAY's title no longer green): on a
    // loaded machine the click can be taken later than the next note is due. The recording runs
    // on through STOP: the notes until then, at least four, keep the beat, and none comes in
    // the 2.5 s after.
    ASSERT_TRUE(click(edit, 560, 311)); // mRepeatSw
    client.recordAgain();
    ASSERT_TRUE(click(edit, 245, 320)); // mPlayButton
    ASSERT_TRUE(waitFor([&] { return onsets(client, client.recorded()).size() >= 4; }, 30s))
        << "the repeated notes were not heard; see " << log;
    ASSERT_TRUE(playTitleGreen(x, edit));
    ASSERT_TRUE(click(edit, 321, 320)); // STOP
    ASSERT_TRUE(waitFor([&] { return !playTitleGreen(x, edit); }, 10s)) << "STOP not shown";
    const double stopped = recordedSeconds(client);
    ASSERT_TRUE(waitFor([&] { return recordedSeconds(client) >= stopped + 2.5; }, 30s))
        << "the recording stopped";
    std::vector<double> repeated = onsets(client, client.recorded());
    const auto after =
        std::find_if(repeated.begin(), repeated.end(), [&](double t) { return t > stopped; });
    EXPECT_TRUE(after == repeated.end()) << "a note after STOP, shown at " << stopped
                                         << " s: " << ::testing::PrintToString(repeated);
    repeated.erase(after, repeated.end());
    expectSteadyBeat(client, repeated, std::max<std::size_t>(repeated.size(), 4), 1.2);

    // PLAY again, then the window closes: the first note sounds, and none once it has gone.
    const juce::Image shot = x.grab(edit);
    client.recordAgain();
    ASSERT_TRUE(click(edit, 245, 320));
    EXPECT_TRUE(waitFor([&] { return !onsets(client, client.recorded()).empty(); }, 10s))
        << "PLAY not heard";
    x.requestClose(edit);
    ASSERT_TRUE(waitFor([&] { return x.find(editTitle) == 0; }, 10s)) << "the window stayed";
    client.recordAgain();
    ASSERT_TRUE(waitFor([&] { return recordedSeconds(client) >= 2.5; }, 30s));
    EXPECT_TRUE(onsets(client, client.recorded()).empty()) << "a note after the window closed";
    if (shot.isValid()) {
        const fs::path png = artifacts / "korvo-inst-edit-window.png";
        fs::remove(png);
        juce::FileOutputStream out(juce::File(png.string()));
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    // The note-number dialog from the File menu: slot 1's note becomes 40.
    unsigned long notes = 0;
    const unsigned long menu = openMenu(x, mainWindow, 20, 10); // "File"
    ASSERT_NE(menu, 0u) << "no File menu; see " << log;
    // Load Kit, a separator, Load/Save/Copy Instrument, Save All, then Note Numbers.
    ASSERT_TRUE(chooseMenuItem(x, menu, 100, 2 + 22 + 10 + 4 * 22 + 13));
    ASSERT_TRUE(waitFor([&] { return (notes = x.find("Note Number")) != 0; }, 10s));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(typeInto(notes, 95, 23, "40")); // mInst1

    // Korvo stores the notes when its main window closes.
    x.requestClose(mainWindow);
    const auto exitCode = korvo.waitForExit(30s);
    ASSERT_TRUE(exitCode.has_value()) << "Korvo did not end after its window closed";
    const std::string settings = korvo.settingsText();
    EXPECT_EQ(settingValue(settings, "NoteNum1"), "40") << settings;
}

TEST(InstEditEndToEnd, EnvelopeWindowMovesTheAmplifierEndAndTheMonitorShowsIt)
{
    KorvoSession session("envedit-e2e", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<PROPERTIES>\n  <VALUE name=\"WAVE_MONITOR\" val=\"1\"/>\n"
                                        "</PROPERTIES>\n");
    ASSERT_TRUE(session.start());
    XWindows& x = session.x;

    ASSERT_TRUE(click(session.mainWindow, kNameButtonX, kNameButtonY));
    unsigned long edit = 0;
    ASSERT_TRUE(waitFor([&] { return (edit = x.find("NO NAME [1]")) != 0; }, 10s))
        << "no edit window; see " << session.log;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click(edit, 810, 202)); // mVcaEnvSw
    unsigned long env = 0;
    ASSERT_TRUE(waitFor([&] { return (env = x.find("NO NAME [1:1]")) != 0; }, 10s))
        << "no envelope window; see " << session.log;
    std::this_thread::sleep_for(500ms);

    // The level graph's last point, fixed at 1e-5, dragged from 2 s to about 1 s.
    const int endSample = dragLevelEnd(env, 1.0);
    const juce::Image dragged = x.grab(env);
    saveArtifact(dragged, "korvo-envelope-drag.png");
    ASSERT_NEAR(endSample, 44100, 441);

    // The pad: silence from about 1 s after the onset, like the built-in instrument rendered
    // here with that end.
    xdotool({"windowraise", std::to_string(session.mainWindow)});
    const std::vector<float> got = session.padNote(2.5);
    const std::size_t start = onset(got, got.size());
    ASSERT_LT(start, got.size());
    std::size_t lastSound = start;
    for (std::size_t i = start; i < got.size(); ++i)
        if (got[i] != 0.0f)
            lastSound = i;
    EXPECT_NEAR(double(lastSound - start) / kRate, 1.0, 0.05);
    const auto expected = expectedSlot0(
        [&](VoiceParam& v) {
            v.m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints.list.back()->Sample(
                endSample);
        },
        static_cast<std::size_t>(kRate * 2.5));
    EXPECT_GE(windowsWithinOneDb(expected, got, 100), 0.9);

    // PLAY: the monitor's waveform columns end about halfway across its 2 s span.
    xdotool({"windowraise", std::to_string(edit)});
    ASSERT_TRUE(click(edit, 245, 320)); // mPlayButton
    xdotool({"windowraise", std::to_string(env)});
    std::this_thread::sleep_for(2000ms);
    const juce::Image shot = x.grab(env);
    ASSERT_TRUE(click(edit, 321, 320)); // STOP
    ASSERT_TRUE(shot.isValid());
    saveArtifact(shot, "korvo-envelope-window.png");
    // The monitor's plot: client x 50..850, y 652..770, framed. The wave's zero line is the darkest
    // row at its right end, where nothing sounds; the columns that leave it end before the
    // middle of the 2 s span (the note is silent from 1 s on, and fainter than a pixel for
    // some time before).
    constexpr int kPlotTop = 652, kPlotBottom = 770;
    int zero = kPlotTop + 2;
    for (int py = kPlotTop + 2; py < kPlotBottom - 2; ++py)
        if (shot.getPixelAt(845, py).getRed() < shot.getPixelAt(845, zero).getRed())
            zero = py;
    int lastColumn = -1;
    for (int px = 52; px < 848; ++px) // inside the frame
        for (int py = kPlotTop + 2; py < kPlotBottom - 2; ++py) {
            const juce::Colour c = shot.getPixelAt(px, py);
            if (std::abs(py - zero) > 1 && c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60)
                lastColumn = px;
        }
    EXPECT_GT(lastColumn, 100) << "no waveform";
    EXPECT_LE(lastColumn, 470);
}

namespace {

// Slot 1 saved through File > "Save Instrument..." and JUCE's own panel into the artifacts
// folder; the file's path, or empty when it did not arrive.
fs::path saveSlotOne(KorvoSession& session, const std::string& name)
{
    const fs::path file = KorvoSession::artifactDir() / name;
    fs::remove(file);
    xdotool({"windowraise", std::to_string(session.mainWindow)});
    const unsigned long menu = openMenu(session.x, session.mainWindow, 20, 10); // "File"
    // Load Kit, a separator, Load Instrument, then Save Instrument.
    if (menu == 0 || !chooseMenuItem(session.x, menu, 100, 69))
        return {};
    if (!chooseInJucePanel(session.x, "Inst Parameter File(*.prm)", file.string()) ||
        !waitFor([&] { return fs::exists(file) && fs::file_size(file) > 0; }, 10s))
        return {};
    std::this_thread::sleep_for(300ms);
    return file;
}

// korvo-render's left channel for slot 1's note at velocity 127, the slot loaded from `prm`.
std::vector<float> renderLoaded(const fs::path& prm, double seconds)
{
    InitKitModel();
    const fs::path wav = fs::path(prm).replace_extension(".wav");
    const pid_t pid = spawn({KORVO_RENDER_PATH, "--seconds", std::to_string(seconds), "--on",
                             "0.1:" + std::to_string(gNoteNo[0]) + ":127", "--load", "1",
                             prm.string(), "-o", wav.string()},
                            environmentWith({}));
    const auto code = waitExit(pid, 60s);
    if (!code || *code != 0)
        return {};
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(juce::File(wav.string())), true));
    if (!reader)
        return {};
    juce::AudioBuffer<float> buffer(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&buffer, 0, int(reader->lengthInSamples), 0, true, true);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

// Slot 1's edit window, opened by its name button.
unsigned long openEditWindow(KorvoSession& session)
{
    click(session.mainWindow, kNameButtonX, kNameButtonY);
    unsigned long edit = 0;
    waitFor([&] { return (edit = session.x.find("NO NAME [1]")) != 0; }, 10s);
    std::this_thread::sleep_for(500ms);
    return edit;
}

// Edit window (client coordinates): the first biquad's and the wave shaper's bypass boxes and
// the buttons of their windows.
constexpr int kThruBoxX = 470, kBiquad1Y = 87, kWaveShapeY = 143, kEditorButtonX = 638;

} // namespace

TEST(InstEditEndToEnd, BiquadWindowLowersTheCutoffAndTheSavedSlotSoundsTheSame)
{
    KorvoSession session("biquad-e2e", {}, {"PATH=" + plainPath()});
    ASSERT_TRUE(session.start());
    XWindows& x = session.x;
    const std::vector<float> builtin = session.padNote(1.0);

    const unsigned long edit = openEditWindow(session);
    ASSERT_NE(edit, 0u) << "no edit window; see " << session.log;
    ASSERT_TRUE(click(edit, kThruBoxX, kBiquad1Y));      // mBiQuadThru1Sw off
    ASSERT_TRUE(click(edit, kEditorButtonX, kBiquad1Y)); // mBiQuad1Sw
    unsigned long biquad = 0;
    ASSERT_TRUE(waitFor([&] { return (biquad = x.find("Biquad Dialog (P1 1)")) != 0; }, 10s))
        << "no biquad window; see " << session.log;
    std::this_thread::sleep_for(500ms);
    // The frequency slider (client x 126..506) pressed at its left end: position 0.
    ASSERT_TRUE(click(biquad, 127, 87));
    saveArtifact(x.grab(biquad), "korvo-biquad-window.png");

    xdotool({"windowraise", std::to_string(session.mainWindow)});
    const std::vector<float> got = session.padNote(1.0);
    const double drop = 20.0 * std::log10(rms(got, 0, kRate) / rms(builtin, 0, kRate));
    EXPECT_LE(drop, -30.0);

    const fs::path prm = saveSlotOne(session, "korvo-biquad-e2e.prm");
    ASSERT_FALSE(prm.empty()) << "the instrument was not saved; see " << session.log;
    InitKitModel();
    LoadInstParam(prm.string(), 0);
    const BiquadParam& saved = gVoiceParam[0]->m_partialParam[0].m_biquad1;
    EXPECT_FALSE(saved.m_bThru);
    EXPECT_EQ(saved.m_type, BQF_LPF);
    EXPECT_NEAR(saved.m_freq, 20.0, 0.001); // 10^1.30103
    const std::vector<float> rendered = renderLoaded(prm, 1.1);
    ASSERT_FALSE(rendered.empty()) << "korvo-render failed";
    EXPECT_GE(windowsWithinOneDb(rendered, got, 50), 0.9);
}

TEST(InstEditEndToEnd, WaveShapeWindowLowersTheRightEndAndTheSavedSlotSoundsTheSame)
{
    KorvoSession session("waveshape-e2e", {}, {"PATH=" + plainPath()});
    ASSERT_TRUE(session.start());
    XWindows& x = session.x;

    const unsigned long edit = openEditWindow(session);
    ASSERT_NE(edit, 0u) << "no edit window; see " << session.log;
    ASSERT_TRUE(click(edit, kThruBoxX, kWaveShapeY));      // mWaveShapeThruSw off
    ASSERT_TRUE(click(edit, kEditorButtonX, kWaveShapeY)); // mWaveShapeSw
    unsigned long shape = 0;
    ASSERT_TRUE(waitFor([&] { return (shape = x.find("WaveShapeEdit (P1)")) != 0; }, 10s))
        << "no wave-shape window; see " << session.log;
    std::this_thread::sleep_for(500ms);

    // The canvas (265 x 265 at client (14, 14)): the right end point, at its top right, is
    // pressed just inside and dragged down to mid-height.
    constexpr int kCanvas = 14;
    const std::string w = std::to_string(shape);
    ASSERT_TRUE(xdotool(
        {"mousemove", "--window", w, std::to_string(kCanvas + 263), std::to_string(kCanvas + 2)}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    std::this_thread::sleep_for(200ms);
    for (int py = 2; py <= 132; py += 10) {
        xdotool({"mousemove", "--window", w, std::to_string(kCanvas + 263),
                 std::to_string(kCanvas + py)});
        std::this_thread::sleep_for(30ms);
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    saveArtifact(x.grab(shape), "korvo-waveshape-drag.png");

    xdotool({"windowraise", std::to_string(session.mainWindow)});
    const std::vector<float> got = session.padNote(1.0);
    // The built-in note's positive peaks are higher than its negative ones; shaped, they are
    // about half as high, after an attack whose filter overshoot shapes it less: the median
    // over 10 ms windows from 50 ms to 500 ms after the onset.
    const std::size_t start = onset(got, got.size());
    ASSERT_LT(start + kRate / 2, got.size()) << "no note arrived";
    std::vector<double> ratios;
    for (std::size_t at = start + kRate / 20; at < start + kRate / 2; at += kWindow) {
        const auto from = got.begin() + static_cast<long>(at);
        const float positive = *std::max_element(from, from + kWindow);
        const float negative = -*std::min_element(from, from + kWindow);
        ratios.push_back(negative > 0 ? positive / negative : 1e9);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    EXPECT_LT(ratios[ratios.size() / 2], 0.6);

    const fs::path prm = saveSlotOne(session, "korvo-waveshape-e2e.prm");
    ASSERT_FALSE(prm.empty()) << "the instrument was not saved; see " << session.log;
    InitKitModel();
    LoadInstParam(prm.string(), 0);
    const WaveShapingParam& saved = gVoiceParam[0]->m_partialParam[0].m_waveShaping;
    EXPECT_FALSE(saved.m_bThru);
    EXPECT_TRUE(gVoiceParam[0]->m_partialParam[0].m_biquad1.m_bThru);
    ASSERT_EQ(saved.m_controlPoints.Count(), 2);
    EXPECT_DOUBLE_EQ(saved.m_controlPoints.list.back()->valueXWS(), 1.0);
    EXPECT_NEAR(saved.m_controlPoints.list.back()->valueY(), 1.0 - 264.0 / 265.0, 1e-6);
    const std::vector<float> rendered = renderLoaded(prm, 1.1);
    ASSERT_FALSE(rendered.empty()) << "korvo-render failed";
    EXPECT_GE(windowsWithinOneDb(rendered, got, 50), 0.9);
}
