// Korvo-PLG's editor as a host shows it, on a private X server: the VST3 and LV2 bundles'
// editors in a host window, grabbed from the screen and driven with xdotool. The editor draws
// in a window the plug-in embeds in ours, so it is reached only through X: pads, a level drag,
// the instrument window and the six graph windows of its first page.
#include "tests/host/HostedPlugin.h"
#include "tests/host/XProbe.h"
#include "tests/plugin/ChangeRecorder.h"
#include "tests/support/WindowManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>
#include <iostream>
#include <memory>

using namespace korvo::plg::test;

namespace {

[[maybe_unused]] auto* const temporaryHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

constexpr int kBlock = 512;

// JUCE's LV2 host puts the plug-in's window into the X window of a hidden desktop
// XEmbedComponent, whose own window is embedded in the editor. That component takes the
// plug-in's size only when the host reads a ConfigureNotify of the plug-in's window after it
// began to watch it, or a reparent of its own window after the outer embedding resized it;
// both race with the plug-in's requests (sent while the editor is made and from the host's
// idle calls). When neither comes it stays 1 x 1 and clips the plug-in's editor to one
// pixel. The plug-in makes the host read its size again then; this host may size it like
// the editor from the start, so the tests that drive the editor do not wait for that.
void sizeHiddenLv2Embedding(const juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*>(desktop.getComponent(i)))
            if (!embedding->isVisible())
                embedding->setSize(editor.getWidth(), editor.getHeight());
}

// The host's window around the plug-in's editor, at the screen's top left, without a frame.
struct HostWindow : juce::DocumentWindow
{
    HostWindow(juce::AudioProcessorEditor* editor, bool sizeLv2Embedding)
        : juce::DocumentWindow("Korvo-PLG host", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setContentNonOwned(editor, true);
        setTopLeftPosition(0, 0);
        setVisible(true);
        if (sizeLv2Embedding)
            sizeHiddenLv2Embedding(*editor);
    }
};

// What the host hears of a parameter's gestures.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override { ++values; }
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends)++; }
    int values = 0, begins = 0, ends = 0;
};

float renderPeak(juce::AudioPluginInstance& p, int blocks)
{
    juce::AudioBuffer<float> buffer(juce::jmax(2, p.getTotalNumOutputChannels()), kBlock);
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        juce::MidiBuffer midi;
        buffer.clear();
        p.processBlock(buffer, midi);
        peak = juce::jmax(peak, buffer.getMagnitude(0, 0, kBlock));
    }
    return peak;
}

// The plug-in's copy of JUCE reads its X connection when the host sees that connection's
// socket readable: the waits below nudge the pointer (see nudgePointer) as a user's hand would.

// Waits until a window of that title is shown (or gone, with `shown` false).
bool waitForWindow(XWindows& x, const std::string& title, bool shown = true)
{
    return eventuallyNudged([&] { return (x.find(title) != 0) == shown; });
}

// Waits until the host window shows the mixer (the plug-in's embedded window is mapped and
// painted some time after ours), with no input that would wake the plug-in.
bool waitForMixer(XWindows& x, int timeoutMs = 2 * kInputLimitMs)
{
    return runMessageLoopUntil(
        [&] {
            const unsigned long w = x.find("Korvo-PLG host");
            if (w == 0)
                return false;
            const auto image = x.grab(w);
            return image.isValid() && showsMixer(image);
        },
        timeoutMs);
}

// JUCE's embedding component answers a resize of the embedded window with a call it posts to
// itself, which does not check that the component still exists when it runs. An editor closed
// while the plug-in's window is still settling (its sizes go back and forth for a while after
// it is shown) leaves such a call behind, and it crashes the host. The host lets the window
// settle and every posted call run before it closes an editor.
void settleBeforeClosing()
{
    pump(300);
    auto ran = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([ran] { *ran = true; });
    runMessageLoopUntil([&] { return *ran; }, 5000);
}

class HostedEditor : public ::testing::TestWithParam<const char*>
{
protected:
    bool isVst3() const { return juce::String(GetParam()) == "VST3"; }

    std::unique_ptr<juce::AudioPluginFormat> format;
};

// Layout of the mixer (editor coordinates).
juce::Point<int> padCentre(int pad)
{
    static const int x[] = {16, 77, 139, 203, 267, 331, 393, 458};
    return {x[pad - 1] + 25, 302};
}
juce::Point<int> instButtonCentre(int inst)
{
    return {12 + 64 * (inst - 1) + 25, 219};
}

// What a grab of the host window lacks of the mixer's look (its background, pads 1, 5, 9, 13
// and an instrument button), each part named; empty when all are drawn.
std::string mixerLookMisses(const juce::Image& image)
{
    std::string misses;
    if (near(image, {1026, 270, 36, 60}, juce::Colour(0xff313131u), 0) <= 1500)
        misses += "background; ";
    const juce::uint32 pads[] = {0xffdf3939, 0xffdf8e39, 0xffdfd639, 0xfff0ffff};
    for (int i = 0; i < 4; ++i) {
        const int pad = 1 + 4 * i;
        const auto c = pad <= 8 ? padCentre(pad) : padCentre(pad - 8).translated(506, 0);
        if (near(image, juce::Rectangle<int>(40, 50).withCentre(c), juce::Colour(pads[i]), 24) <=
            1500)
            misses += "pad " + std::to_string(pad) + "; ";
    }
    if (near(image, juce::Rectangle<int>(40, 24).withCentre(instButtonCentre(3)),
             juce::Colour(0xff4a5f6au), 16) <= 300)
        misses += "instrument button 3; ";
    return misses;
}

// The pixels of a graph window in its background colours, which it shows once drawn.
int graphWindowDrawn(const juce::Image& image)
{
    return near(image, image.getBounds(), juce::Colour(0xff323e44u), 2) +
           near(image, image.getBounds(), juce::Colour(0xff0e345au), 2);
}

TEST_P(HostedEditor, MixerInstrumentWindowAndGraphWindowsThroughX)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    auto instance = loadKorvoPlg(format, isVst3(), 44100.0, kBlock);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1066);
    EXPECT_EQ(editor->getHeight(), 338);
    auto window = std::make_unique<HostWindow>(editor.get(), !isVst3());
    ASSERT_TRUE(waitForMixer(x));

    // The look, with the pointer off the probed parts.
    ASSERT_EQ(xdotool(moveTo({1050, 10})), 0);
    std::string misses;
    const auto image =
        grabOnceShown(x, "Korvo-PLG host", juce::String("plg-host-editor-") + GetParam() + ".png",
                      [&](const juce::Image& i) { return (misses = mixerLookMisses(i)).empty(); });
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(misses, "");

    // Pad 1 sounds in the blocks after the click.
    EXPECT_EQ(renderPeak(*instance, 4), 0.0f);
    ASSERT_EQ(clickAt(padCentre(1), 1), 0);
    float peak = 0.0f;
    eventuallyNudged([&] { return (peak = renderPeak(*instance, 20)) > 1e-3f; });
    EXPECT_GT(peak, 1e-3f);

    // A level drag reaches the host, through VST3 as one gesture (JUCE's LV2 plug-in side
    // sends values only).
    juce::AudioProcessorParameter* level = nullptr;
    for (auto* p : instance->getParameters())
        if (p->getName(100) == "Level3")
            level = p;
    ASSERT_NE(level, nullptr);
    GestureRecorder recorder;
    level->addListener(&recorder);
    const juce::Point<int> knob{8 + 64 * 2 + 28, 83 + 32};
    ASSERT_EQ(dragFromTo(knob.translated(0, -20), knob.translated(-20, 0)), 0);
    // Blocks rendered meanwhile carry what the LV2 editor sends.
    eventuallyNudged([&] {
        renderPeak(*instance, 2);
        return recorder.values > 0 && level->getValue() < 0.6f && (!isVst3() || recorder.ends > 0);
    });
    level->removeListener(&recorder);
    EXPECT_GT(recorder.values, 0);
    EXPECT_LT(level->getValue(), 0.6f);
    if (isVst3()) {
        EXPECT_EQ(recorder.begins, 1);
        EXPECT_EQ(recorder.ends, 1);
    }

    // Button 3 opens "Instrument [3]", button 7 retitles it.
    ASSERT_EQ(clickAt(instButtonCentre(3), 1), 0);
    ASSERT_TRUE(waitForWindow(x, "Instrument [3]"));
    ASSERT_EQ(clickAt(instButtonCentre(7), 1), 0);
    ASSERT_TRUE(waitForWindow(x, "Instrument [7]"));
    EXPECT_EQ(x.find("Instrument [3]"), 0u);
    // Out of the way of the graph windows, which open centred.
    const unsigned long inst = x.find("Instrument [7]");
    ASSERT_EQ(xdotool({"windowmove", "--sync", std::to_string(inst), "0", "400"}), 0);

    // The first page's title buttons open the six graph windows (page at 9, 41 of the
    // content, which lies under a 26-pixel title bar and a 1-pixel border).
    struct Title
    {
        const char* window;
        juce::Rectangle<int> button; // on the page
    };
    const Title titles[] = {
        {"Pitch Env [7]", {100, 18, 64, 16}},      {"AMP Env [7]", {100, 215, 64, 16}},
        {"Wave Shape [7][1]", {335, 316, 94, 16}}, {"Biquad Filter [7]", {335, 4, 60, 16}},
        {"VCF Env [7]", {724, 39, 58, 17}},        {"VCA Env [7]", {724, 184, 60, 17}}};
    for (const auto& t : titles) {
        SCOPED_TRACE(t.window);
        ASSERT_EQ(clickInWindow(inst, t.button.getCentre().translated(1 + 9, 26 + 41)), 0);
        ASSERT_TRUE(waitForWindow(x, t.window));
        const auto grab =
            grabOnceShown(x, t.window,
                          juce::String("plg-host-") + GetParam() + "-" +
                              juce::String(t.window).retainCharacters(
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") +
                              ".png",
                          [](const juce::Image& i) { return graphWindowDrawn(i) > 1000; });
        ASSERT_TRUE(grab.isValid());
        EXPECT_GT(graphWindowDrawn(grab), 1000);
    }

    // Closing the editor removes every window; a second editor opens.
    window.reset();
    editor.reset();
    eventuallyNudged([&] {
        bool any = x.find("Instrument [7]") != 0;
        for (const auto& t : titles)
            any = any || x.find(t.window) != 0;
        return !any;
    });
    EXPECT_EQ(x.find("Instrument [7]"), 0u);
    for (const auto& t : titles)
        EXPECT_EQ(x.find(t.window), 0u) << t.window;
    editor.reset(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    window = std::make_unique<HostWindow>(editor.get(), !isVst3());
    ASSERT_TRUE(waitForMixer(x));
    pump(300);
    ASSERT_EQ(clickAt(instButtonCentre(1), 1), 0);
    EXPECT_TRUE(waitForWindow(x, "Instrument [1]"));
    settleBeforeClosing();
    window.reset();
    editor.reset();
    EXPECT_TRUE(waitForWindow(x, "Instrument [1]", false));
}

// One instance's editor closed and opened again many times in a row, as a user does: every
// opening draws the mixer with no input that would wake the plug-in (an opening left blank
// stays blank until such input, so the wait for each has a ceiling a loaded machine never
// reaches).
void expectEveryOpeningDrawn(std::unique_ptr<juce::AudioPluginFormat>& format, bool vst3,
                             bool sizeLv2Embedding, const juce::String& name)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    auto instance = loadKorvoPlg(format, vst3, 44100.0, kBlock);
    ASSERT_NE(instance, nullptr);
    juce::StringArray blank;
    juce::uint32 slowest = 0;
    for (int opening = 1; opening <= 20; ++opening) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        const auto shown = juce::Time::getMillisecondCounter();
        auto window = std::make_unique<HostWindow>(editor.get(), sizeLv2Embedding);
        if (waitForMixer(x, kInputLimitMs)) {
            slowest = juce::jmax(slowest, juce::Time::getMillisecondCounter() - shown);
        } else {
            blank.add(juce::String(opening));
            juce::Image image;
            saveArtifact(x, "Korvo-PLG host",
                         "plg-host-reopened-" + name + "-" + juce::String(opening) + ".png",
                         &image);
        }
        settleBeforeClosing();
        window.reset();
        editor.reset();
        pump(50);
    }
    EXPECT_TRUE(blank.isEmpty()) << "blank openings: " << blank.joinIntoString(", ");
    std::cout << "slowest drawn opening: " << slowest << " ms\n";
}

TEST_P(HostedEditor, EveryReopeningDrawsTheMixer)
{
    expectEveryOpeningDrawn(format, isVst3(), !isVst3(), GetParam());
}

// JUCE's LV2 host left to itself: its hidden embedding keeps its first size of 1 x 1 unless
// the plug-in's window is configured while the host watches it.
TEST(HostedLv2Editor, EveryOpeningDrawsTheMixerThoughTheHostLeavesItsEmbeddingUnsized)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    expectEveryOpeningDrawn(format, false, false, "LV2-unsized");
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditor, ::testing::Values("VST3", "LV2"));

// The editor's own windows at their sizes, on a bare X server and under openbox, a few
// editors in a row: each is on the screen at its size (and centred) from its first map, and
// still so once the window manager has handled it. JUCE's frame (a 26-pixel title bar and a
// 1-pixel border) comes around each content area.
class HostedWindows : public ::testing::TestWithParam<std::tuple<const char*, bool>>
{
protected:
    bool isVst3() const { return juce::String(std::get<0>(GetParam())) == "VST3"; }
    bool underOpenbox() const { return std::get<1>(GetParam()); }

    // Waits for the window, lets the window manager and the plug-in handle what follows
    // the map, and checks its bounds on the 3000 x 1700 screen.
    void expectCentredAt(XWindows& x, const std::string& title, int contentW, int contentH)
    {
        SCOPED_TRACE(title);
        ASSERT_TRUE(waitForWindow(x, title));
        const unsigned long w = x.find(title);
        const juce::Rectangle<int> expected =
            juce::Rectangle<int>(contentW + 2, contentH + 26 + 2).withCentre({1500, 850});
        // Its size exactly; its place within a pixel (half an odd size rounds either way).
        const auto isExpected = [&](juce::Rectangle<int> r) {
            return r.getWidth() == expected.getWidth() && r.getHeight() == expected.getHeight() &&
                   std::abs(r.getX() - expected.getX()) <= 1 &&
                   std::abs(r.getY() - expected.getY()) <= 1;
        };
        const auto first = x.bounds(w);
        EXPECT_TRUE(isExpected(first))
            << "at first map " << first.toString() << ", expected " << expected.toString();
        for (int i = 0; i < 5; ++i) {
            nudgePointer();
            pump(100);
        }
        const auto settled = x.bounds(w);
        EXPECT_TRUE(isExpected(settled))
            << "settled at " << settled.toString() << ", expected " << expected.toString();
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
};

TEST_P(HostedWindows, InstrumentAndGraphWindowsOpenAtTheirSize)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    std::unique_ptr<korvo::test::OpenboxSession> wm;
    if (underOpenbox()) {
        wm = std::make_unique<korvo::test::OpenboxSession>(x);
        ASSERT_TRUE(wm->running());
    }
    auto instance = loadKorvoPlg(format, isVst3(), 44100.0, kBlock);
    ASSERT_NE(instance, nullptr);

    struct Graph
    {
        const char* titleFormat;     // %d: the instrument's number
        juce::Rectangle<int> button; // on the first page
        int w, h;                    // content
    };
    const Graph graphs[] = {{"Pitch Env [%d]", {100, 18, 64, 16}, 802, 450},
                            {"AMP Env [%d]", {100, 215, 64, 16}, 802, 450},
                            {"Wave Shape [%d][1]", {335, 316, 94, 16}, 364, 364},
                            {"Biquad Filter [%d]", {335, 4, 60, 16}, 599, 750},
                            {"VCF Env [%d]", {724, 39, 58, 17}, 802, 450},
                            {"VCA Env [%d]", {724, 184, 60, 17}, 802, 450}};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("editor " + std::to_string(round));
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        auto window = std::make_unique<HostWindow>(editor.get(), !isVst3());
        ASSERT_TRUE(waitForMixer(x));
        pump(300);

        const int inst = 2 * round;
        const std::string title = "Instrument [" + std::to_string(inst) + "]";
        ASSERT_EQ(clickAt(instButtonCentre(inst), 1), 0);
        expectCentredAt(x, title, 980, 696);
        const unsigned long instWindow = x.find(title);

        // Resized from outside, as a user's window manager may, it takes its size again.
        ASSERT_EQ(xdotool({"windowsize", std::to_string(instWindow), "128", "128"}), 0);
        EXPECT_TRUE(eventuallyNudged([&] {
            const auto b = x.bounds(instWindow);
            return b.getWidth() == 982 && b.getHeight() == 724;
        })) << x.bounds(instWindow).toString();

        // Each graph window over the middle of the instrument window, closed again before
        // the next title button is clicked.
        for (const auto& g : graphs) {
            const std::string graph = juce::String::formatted(g.titleFormat, inst).toStdString();
            ASSERT_EQ(clickInWindow(instWindow, g.button.getCentre().translated(1 + 9, 26 + 41)),
                      0);
            expectCentredAt(x, graph, g.w, g.h);
            x.requestClose(x.find(graph));
            ASSERT_TRUE(waitForWindow(x, graph, false)) << graph;
        }

        window.reset();
        editor.reset();
        EXPECT_TRUE(waitForWindow(x, title, false));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedWindows,
                         ::testing::Combine(::testing::Values("VST3", "LV2"), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_openbox" : "_bare");
                         });

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_HOST_EDITOR_XVFB", "3000x1700x24");
}
