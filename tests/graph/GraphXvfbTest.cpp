// A real window on a private X server: slot 1's output envelope in a 600 x 400 level graph
// (logarithmic, 1e-5 .. 1, 2 s) above the wave monitor. A real click through xdotool at
// (300, 100) adds a point to the slot's list and posts "AMP_POINT_EDIT"; the slot, saved and
// rendered by korvo-render, is louder 0.9 s after the onset by what the new point says.
#include "app/graph/JuceGraphViews.h"
#include "app/graph/TimeView.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/NotificationCenter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/XvfbMain.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The graph above the monitor, as the envelope window stacks them.
class Content : public juce::Component
{
public:
    Content(TESSELDRAWENV& env, TESSELDRAWWAVE& wave)
    {
        addAndMakeVisible(graph);
        addAndMakeVisible(monitor);
        graph.setBounds(0, 0, 600, 400);
        monitor.setBounds(0, 400, 600, 200);
        graph.setParam(&env, nullptr);
        monitor.initParam(&wave);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::white);
        painted = true;
    }

    korvo::graph::EnvGraphView graph;
    WaveMonitorView monitor;
    bool painted = false;
};

int run(std::vector<std::string> args)
{
    return korvo::test::runWithMessageLoop(std::move(args));
}

// The RMS level in dB of the left channel over 40 ms around `seconds`.
double levelDb(const fs::path& wav, double seconds)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(juce::File(wav.string())), true));
    if (!reader)
        return NAN;
    const auto start = static_cast<juce::int64>((seconds - 0.02) * reader->sampleRate);
    const int n = static_cast<int>(0.04 * reader->sampleRate);
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), n);
    reader->read(&buffer, 0, n, start, true, true);
    return 20 * std::log10(buffer.getRMSLevel(0, 0, n) + 1e-30);
}

} // namespace

TEST(GraphXvfb, ARealClickAddsAPointThatTheRenderedSlotFollows)
{
    InitKitModel();
    gScrollPos = 0;
    gRange = 2.0;
    gGridIntervalTime = 0.5;
    ControlPointList& vca = gVoiceParam[0]->m_partialParam[0].m_vcaParam.m_envParam.m_controlPoints;
    ASSERT_EQ(vca.Count(), 2);
    TESSELDRAWENV env;
    env.bMode = 1;
    env.m_cpList = &vca;
    env.m_minValueY = 1e-5;
    env.m_maxValueY = 1.0;
    env.m_bYLog = 1;
    TESSELDRAWWAVE wave;
    AllocWaveBuffer();
    int posts = 0;
    korvo::NotificationCenter::defaultCenter().addObserver(
        &posts, "AMP_POINT_EDIT", nullptr, [&](const korvo::Notification&) { ++posts; });

    {
        Content content(env, wave);
        content.setBounds(0, 0, 600, 600);
        content.addToDesktop(0);
        content.setVisible(true);
        // Ceilings far beyond a loaded machine's pace: a passing run stops waiting at once.
        korvo::test::runMessageLoopUntil([&] { return content.painted; }, 20000);
        ASSERT_TRUE(content.painted) << "the window was never drawn";
        const auto at = content.graph.getScreenPosition() + juce::Point<int>(300, 100);
        ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y),
                       "click", "1"}),
                  0);
        // Events a round trip of JUCE's moved into Xlib's queue stay unread until more come
        // (the application's wake is not in this window): a user's hand gives some, the
        // pointer moved a pixel and back.
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (!korvo::test::runMessageLoopUntil([&] { return vca.Count() >= 3; }, 500) &&
               juce::Time::getMillisecondCounter() < end)
            run({"xdotool", "mousemove_relative", "--", "1", "0", "mousemove_relative", "--", "-1",
                 "0"});
        content.removeFromDesktop();
    }
    korvo::NotificationCenter::defaultCenter().removeObserver(&posts);
    FreeWaveBuffer();

    ASSERT_EQ(vca.Count(), 3);
    EXPECT_EQ(vca.list[1]->Sample(), 44096);
    EXPECT_NEAR(vca.list[1]->valueY(), 0.0935, 0.0005);
    EXPECT_EQ(posts, 1);

    // Saved and rendered, against the built-in instrument: 26.5 dB louder at 0.9 s.
    const fs::path dir =
        fs::temp_directory_path() / ("korvo-graph-xvfb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prm = (dir / "edited.prm").string();
    ASSERT_TRUE(SaveInstParam(prm, 0));
    const std::string note = "0.1:" + std::to_string(gNoteNo[0]) + ":127";
    ASSERT_EQ(run({KORVO_RENDER_PATH, "--seconds", "1.5", "--on", note, "--load", "1", prm, "-o",
                   (dir / "edited.wav").string()}),
              0);
    ASSERT_EQ(run({KORVO_RENDER_PATH, "--seconds", "1.5", "--on", note, "-o",
                   (dir / "builtin.wav").string()}),
              0);
    const double gain = levelDb(dir / "edited.wav", 1.0) - levelDb(dir / "builtin.wav", 1.0);
    EXPECT_NEAR(gain, 26.5, 2.0);
    fs::remove_all(dir);
}

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_GRAPH_XVFB", "1280x800x24");
}
