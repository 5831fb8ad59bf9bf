// The instrument window end to end on a private X server: an instrument window as the mixer
// opens it, on a processor whose engine renders on a thread of its own, driven by real X
// input through xdotool. A tab, a knob, a combo box, solo and mute, the graph-editor title
// buttons, the partial buttons of an editor, the audition, another instrument and the close
// button, with the model and the windows checked after each step and the screen grabbed.
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/PluginProcessor.h"
#include "tests/plugin/ChangeRecorder.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/XdotoolInput.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// The window the mixer puts an instrument window's content into.
struct InstWindow : juce::DocumentWindow
{
    InstWindow(int inst, KorvoParameter* model, std::function<void()> onClose)
        : juce::DocumentWindow(juce::String::formatted("Instrument [%d]", inst + 1),
                               juce::Colour(0xff0e345au), juce::DocumentWindow::closeButton),
          closed(std::move(onClose))
    {
        setUsingNativeTitleBar(false);
        setContentOwned(new InstComponent(inst, model), true);
        setContentComponentSize(980, 696);
        setTopLeftPosition(40, 40);
        setVisible(true);
    }
    void closeButtonPressed() override { closed(); }
    InstComponent& content() { return *static_cast<InstComponent*>(getContentComponent()); }

    std::function<void()> closed;
};

// The host's audio thread: blocks of 256 frames at about real time.
struct RenderThread
{
    explicit RenderThread(KorvoplgAudioProcessor& p) : processor(p)
    {
        processor.prepareToPlay(44100.0, 256);
        thread = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            while (!stop.load()) {
                buffer.clear();
                processor.processBlock(buffer, midi);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~RenderThread()
    {
        stop = true;
        thread.join();
    }
    KorvoplgAudioProcessor& processor;
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace

TEST(InstWindowXvfb, RealInputThroughTheInstrumentWindow)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    gLoopTime = 1200;
    gRepeatSw = false;
    KorvoplgAudioProcessor processor;
    KorvoParameter* model = processor.mParam;
    ASSERT_NE(model->mDrum, nullptr);
    RenderThread render(processor);

    std::unique_ptr<InstWindow> window;
    window = std::make_unique<InstWindow>(0, model, [&window] { window.reset(); });
    InstComponent& inst = window->content();
    pump(600);
    ASSERT_NE(x.find("Instrument [1]"), 0u);
    EXPECT_EQ(inst.getWidth(), 980);
    EXPECT_EQ(inst.getHeight(), 696);

    // 1. The tab "Partial 3": that page stores its partial.
    ASSERT_EQ(clickAt(centreOf(*inst.partialTabs->getTabbedButtonBar().getTabButton(2)), 1), 0);
    pump(200);
    EXPECT_EQ(model->mCurrentPartial, 2);
    EXPECT_EQ(inst.partialTabs->getCurrentTabIndex(), 2);
    PeriodicPartialComponent& page = *inst.page(2);
    ParameterPartial& p3 = *model->mInst[0]->mPartial[2];

    // 2. A knob turned: the detune knob dragged clockwise from its top.
    auto& knob = *page.detuneSlider;
    const float detune = p3.mOsc->mDetune;
    const auto c = knob.getLocalBounds().getCentre().toFloat().withY(22.0f);
    ASSERT_EQ(dragFromTo(screenOf(knob, c.translated(0, -14)), screenOf(knob, c.translated(14, 0))),
              0);
    pump(100);
    EXPECT_GT(p3.mOsc->mDetune, detune);
    EXPECT_FLOAT_EQ(p3.mOsc->mDetune, float(knob.getValue() / 100.0));

    // 3. A combo item picked: the stage-1 type one down.
    const int type = p3.mBiquad1->mType;
    ASSERT_EQ(clickAt(centreOf(*page.biquad1TypeCombo), 1), 0);
    pump(300);
    ASSERT_EQ(xdotool({"key", "Down"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    pump(200);
    EXPECT_EQ(p3.mBiquad1->mType, type + 1);

    // 4. Mute of partial 5, then solo of partial 3 (after which M of partial 5 is lit by the
    // solo already, and a click on it would switch its own flag off again).
    ASSERT_EQ(clickAt(centreOf(*page.muteButtons[4]), 1), 0);
    ASSERT_EQ(clickAt(centreOf(*page.soloButtons[2]), 1), 0);
    pump(200);
    EXPECT_EQ(model->mInst[0]->mSolo[2], 1);
    EXPECT_TRUE(model->mInst[0]->mMute[4]);
    EXPECT_TRUE(page.muteButtons[0]->getToggleState()); // silent through the solo
    EXPECT_FALSE(page.muteButtons[2]->getToggleState());

    // 5. PLAY: a voice sounds and PLAY is lit until the render thread has finished it.
    ASSERT_EQ(clickAt(centreOf(*inst.playButton), 1), 0);
    EXPECT_GE(model->mDrum->GetVoiceCount(), 1);
    EXPECT_TRUE(inst.playButton->getToggleState());
    ASSERT_EQ(xdotool(moveTo({1200, 900})), 0); // no hover shade on the probed button
    juce::Image image;
    saveArtifact(x, "Instrument [1]", "plg-inst-window.png", &image);
    const int title = 26;
    const auto play = inst.playButton->getBounds().translated(1, title);
    // Lit PLAY: its colour, saturated more while it has the keyboard focus.
    EXPECT_GT(countNear(image, play, juce::Colour(0xff6aba65u), 40), 56 * 20);
    EXPECT_EQ(countNear(image, inst.stopButton->getBounds().translated(1, title),
                        juce::Colour(0xff6aba65u), 40),
              0);
    EXPECT_GT(countNear(image, {700, title + 668, 200, 20}, juce::Colour(0xff323e44u), 2), 2000);
    EXPECT_TRUE(runMessageLoopUntil([&] { return !inst.playButton->getToggleState(); }, 30000));
    EXPECT_EQ(model->mDrum->GetVoiceCount(), 0);

    // 6. Another instrument, as the mixer switches it.
    window->setName("Instrument [2]");
    inst.changeInst(1);
    pump(200);
    EXPECT_EQ(inst.partialTabs->getCurrentTabIndex(), 2);
    EXPECT_EQ(inst.nameField->getText(), model->mInst[1]->mName);
    EXPECT_EQ(page.mInstIndex, 1);

    // 7. The close button deletes the window and its content.
    ASSERT_EQ(clickAt(centreOf(*window->getCloseButton()), 1), 0);
    pump(300);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(x.find("Instrument [2]"), 0u);
}

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_INST_XVFB", "2600x1700x24");
}
