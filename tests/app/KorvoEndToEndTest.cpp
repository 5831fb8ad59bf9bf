// The real Korvo end to end, on a private X server (xvfb-run) and a private JACK server with
// the dummy driver, with a fresh settings folder: Korvo comes up on JACK for audio and MIDI,
// a JACK client of this test plays note 35 into "MidiLib-InPort" and records Korvo's output,
// which must carry the default kit's first instrument; then the window is closed as a user
// closes it, and the settings hold the note numbers and the master volume. A screenshot of
// the main window is kept in the build folder (artifacts/).
#include "engine/model/KitGlobals.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/SndVCF.h"
#include "tests/app/AppEndToEnd.h"
#include "tests/support/XWindows.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <juce_graphics/juce_graphics.h>

#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// The default kit's slot 0 (note 35) at velocity 127, rendered here by the same engine.
std::vector<float> expectedNote35(std::size_t frames)
{
    InitKitModel();
    MakeVCFCutoffTableAll();
    gDrum.Start();
    gDrum.StartVoice(0, 127, false);
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += 256)
        RenderEngineBlock(static_cast<int>(std::min<std::size_t>(256, frames - done)),
                          left.data() + done, right.data() + done);
    return left;
}

} // namespace

TEST(KorvoEndToEnd, PlaysNote35FromJackMidiAndStoresSettingsOnClose)
{
    const fs::path artifacts = KORVO_ARTIFACT_DIR;
    fs::create_directories(artifacts);

    XWindows x;
    ASSERT_TRUE(x.ok()) << "no X display (the test runs itself under xvfb-run)";
    JackTestServer server("korvo-app-e2e", kRate);
    ASSERT_TRUE(server.ready()) << "jackd did not come up";

    const std::size_t frames = kRate * 2;
    TestClient client(frames);
    ASSERT_TRUE(client.ok());

    const std::string log = (artifacts / "korvo-e2e.log").string();
    KorvoProcess korvo(KORVO_APP_PATH, server.name(), log);
    ASSERT_TRUE(korvo.started());

    unsigned long window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = x.find("Korvo")) != 0; }, 60s))
        << "no main window; see " << log;
    ASSERT_TRUE(waitFor(
        [&] {
            return client.portExists("MidiLib Client:MidiLib-InPort") &&
                   client.portExists("Korvo:out_1") && client.portExists("Korvo:out_2");
        },
        60s))
        << "Korvo's JACK ports did not appear; see " << log;
    // The device layer may still reopen its device after the ports first appear.
    ASSERT_TRUE(waitFor(
        [&] {
            return client.connect(client.name(client.midiOut()).c_str(),
                                  "MidiLib Client:MidiLib-InPort") &&
                   client.connect("Korvo:out_1", client.name(client.inL()).c_str()) &&
                   client.connect("Korvo:out_2", client.name(client.inR()).c_str());
        },
        30s));

    // The main window as it is shown, kept with the build's artifacts.
    std::this_thread::sleep_for(1500ms);
    const juce::Image shot = x.grab(window);
    ASSERT_TRUE(shot.isValid());
    EXPECT_GE(shot.getWidth(), 1060);
    {
        const fs::path png = artifacts / "korvo-main-window.png";
        fs::remove(png);
        juce::FileOutputStream out(juce::File(png.string()));
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
    }

    client.playNote(35);
    ASSERT_TRUE(waitFor([&] { return client.recorded() >= frames; }, 30s));

    // Korvo's output carries the default kit's first instrument: same level, same shape.
    const auto& left = client.left();
    const std::size_t start = onset(left, frames);
    ASSERT_LT(start, frames - kRate) << "no sound arrived";
    const std::vector<float> expected = expectedNote35(kRate);
    const std::size_t expectedStart = onset(expected, expected.size());
    ASSERT_LT(expectedStart, 256u);
    const std::size_t span = kRate / 2;
    const WindowMatch match =
        medianWindowMatch(expected, expectedStart, left, start, span, 2048, 600);
    EXPECT_GT(match.correlation, 0.95);
    EXPECT_NEAR(match.level, 1.0, 0.1);
    const double got = rms(left, start, span);
    EXPECT_GT(got, 0.3 * rms(expected, expectedStart, span));
    EXPECT_NEAR(rms(client.right(), start, span) / got, 1.0, 0.05); // centred

    // Closing the window ends Korvo, which stores the notes and the master volume.
    x.requestClose(window);
    const auto exitCode = korvo.waitForExit(30s);
    ASSERT_TRUE(exitCode.has_value()) << "Korvo did not end after its window closed";
    EXPECT_EQ(*exitCode, 0);

    const std::string settings = korvo.settingsText();
    const int notes[16] = {35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(settingValue(settings, "NoteNum" + std::to_string(i + 1)),
                  std::to_string(notes[i]))
            << settings;
    EXPECT_FLOAT_EQ(std::stof("0" + settingValue(settings, "MasterVolume")), 1.0f) << settings;
}
