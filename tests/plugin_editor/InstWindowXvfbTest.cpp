// The instrument window end to end on a private X server: an instrument window as the mixer
// opens it, on a processor whose engine renders on a thread of its own, driven by real X
// input through xdotool. A tab, a knob, a combo box, solo and mute, the graph-editor title
// buttons, the partial buttons of an editor, the audition, another instrument and the close
// button, with the model and the windows checked after each step and the screen grabbed.
#include "platform/juce/XQueuedEventWake.h"
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/ScaleEnvDraw.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "plugin/processor/PluginProcessor.h"
#include "tests/plugin/ChangeRecorder.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/PartialShown.h"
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
        // Left of the graph-editor windows, which open centred on the wide screen.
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

using Window = PeriodicPartialComponent::BasicWindow;

// The partial an open graph editor shows.
int partialOf(Window* w)
{
    return partialShownBy(w->getContentComponent());
}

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

    // The mixer's editor, which opens the window, brings the wake for X events left in Xlib's
    // queue.
    juce::SharedResourcePointer<korvo::XQueuedEventWake> wake;
    std::unique_ptr<InstWindow> window;
    window = std::make_unique<InstWindow>(0, model, [&window] { window.reset(); });
    InstComponent& inst = window->content();
    ASSERT_TRUE(eventually([&] { return x.find("Instrument [1]") != 0; }));
    MouseUps ups;
    EXPECT_EQ(inst.getWidth(), 980);
    EXPECT_EQ(inst.getHeight(), 696);

    // 1. The tab "Partial 3": that page stores its partial.
    ASSERT_TRUE(ups.handle([&] {
        return clickAt(centreOf(*inst.partialTabs->getTabbedButtonBar().getTabButton(2)), 1);
    }));
    EXPECT_EQ(model->mCurrentPartial, 2);
    EXPECT_EQ(inst.partialTabs->getCurrentTabIndex(), 2);
    PeriodicPartialComponent& page = *inst.page(2);
    ParameterPartial& p3 = *model->mInst[0]->mPartial[2];

    // 2. A knob turned: the detune knob dragged clockwise from its top.
    auto& knob = *page.detuneSlider;
    const float detune = p3.mOsc->mDetune;
    const auto c = knob.getLocalBounds().getCentre().toFloat().withY(22.0f);
    ASSERT_TRUE(ups.handle([&] {
        return dragFromTo(screenOf(knob, c.translated(0, -14)),
                          screenOf(knob, c.translated(14, 0)));
    }));
    EXPECT_GT(p3.mOsc->mDetune, detune);
    EXPECT_FLOAT_EQ(p3.mOsc->mDetune, float(knob.getValue() / 100.0));

    // 3. A combo item picked: the stage-1 type one down.
    const int type = p3.mBiquad1->mType;
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*page.biquad1TypeCombo), 1); }));
    // The keys go to its list once it is shown (modal: it takes them from any of our windows).
    ASSERT_TRUE(eventually([] {
        auto* list = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        return list != nullptr && list->isShowing();
    }));
    ASSERT_EQ(xdotool({"key", "Down"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    eventually([&] { return p3.mBiquad1->mType != type; });
    EXPECT_EQ(p3.mBiquad1->mType, type + 1);

    // 4. Mute of partial 5, then solo of partial 3 (after which M of partial 5 is lit by the
    // solo already, and a click on it would switch its own flag off again).
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*page.muteButtons[4]), 1); }));
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*page.soloButtons[2]), 1); }));
    EXPECT_EQ(model->mInst[0]->mSolo[2], 1);
    EXPECT_TRUE(model->mInst[0]->mMute[4]);
    EXPECT_TRUE(page.muteButtons[0]->getToggleState()); // silent through the solo
    EXPECT_FALSE(page.muteButtons[2]->getToggleState());

    // Fields: an edit of the loop time is dropped when the field loses focus and only Return
    // commits it; the name keeps its edit.
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*inst.loopTimeField), 1); }));
    ASSERT_EQ(xdotool({"type", "77"}), 0);
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*inst.nameField), 1); }));
    EXPECT_EQ(gLoopTime, 1200);
    EXPECT_EQ(inst.loopTimeField->getText(), "1200");
    ASSERT_EQ(xdotool({"type", "Kick"}), 0);
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*inst.msecCaption), 1); }));
    EXPECT_EQ(model->mInst[0]->mName, "Kick");
    // (The refresh on the name's change message closes any field editor that is open.)
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*inst.loopTimeField), 1); }));
    ASSERT_EQ(xdotool({"type", "250"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    eventually([&] { return gLoopTime != 1200; });
    EXPECT_EQ(gLoopTime, 250);
    gLoopTime = 1200;

    // 5. The seven title buttons: six windows, one per kind (the second biquad button finds
    // the biquad window open).
    const int desktop = juce::Desktop::getInstance().getNumComponents();
    for (auto* b : {page.pitchEnvButton.get(), page.ampEnvButton.get(), page.waveShapeButton.get(),
                    page.biquad1Button.get(), page.biquad2Button.get(), page.vcfEnvButton.get(),
                    page.vcaEnvButton.get()})
        ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*b), 1); }));
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktop + 6);
    const std::array<Window*, 6> slots = {inst.pitchEnvWindow,  inst.ampEnvWindow,
                                          inst.waveShapeWindow, inst.biquadWindow,
                                          inst.vcfEnvWindow,    inst.vcaEnvWindow};
    const char* titles[] = {"Pitch Env [1]",     "AMP Env [1]", "Wave Shape [1][3]",
                            "Biquad Filter [1]", "VCF Env [1]", "VCA Env [1]"};
    const auto shown = [&](bool all) {
        for (const char* title : titles)
            if ((x.find(title) != 0) != all)
                return false;
        return true;
    };
    EXPECT_TRUE(eventually([&] { return shown(true); }));
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(slots[size_t(i)], nullptr) << titles[i];
        EXPECT_NE(x.find(titles[i]), 0u) << titles[i];
        EXPECT_EQ(partialOf(slots[size_t(i)]), 2) << titles[i];
    }
    // A second click opens nothing (it asks the window manager to raise the window; this
    // server has none, so the window is moved out from under the others instead).
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*page.ampEnvButton), 1); }));
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktop + 6);
    EXPECT_EQ(inst.ampEnvWindow, slots[1]);
    ASSERT_EQ(
        xdotool({"windowmove", "--sync", std::to_string(x.find("AMP Env [1]")), "2050", "100"}), 0);

    // 6. "Partial 5" in the AMP Env window: page 5 comes to the front, every editor follows.
    auto& amp = *dynamic_cast<AmpEnvDraw*>(inst.ampEnvWindow->getContentComponent());
    ASSERT_EQ(clickAt(centreOf(*amp.mPartialButtons.at(4)), 1), 0);
    eventually([&] {
        if (model->mCurrentPartial != 4 || inst.partialTabs->getCurrentTabIndex() != 4)
            return false;
        for (auto* w : slots)
            if (partialOf(w) != 4)
                return false;
        return true;
    });
    EXPECT_EQ(model->mCurrentPartial, 4);
    EXPECT_EQ(inst.partialTabs->getCurrentTabIndex(), 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(partialOf(slots[size_t(i)]), 4) << titles[i];
    const auto curve = [](const juce::Image& image) {
        return countNear(image, {152, 60, 632, 300}, juce::Colour(0xfff08000u), 40);
    };
    EXPECT_GT(curve(grabOnceShown(x, "AMP Env [1]", "plg-inst-amp-env.png",
                                  [&](const juce::Image& i) { return curve(i) > 50; })),
              50);

    // 7. PLAY: a voice sounds and PLAY is lit until the render thread has finished it.
    ASSERT_TRUE(ups.handle([&] { return clickAt(centreOf(*inst.playButton), 1); }));
    EXPECT_GE(model->mDrum->GetVoiceCount(), 1);
    EXPECT_TRUE(inst.playButton->getToggleState());
    ASSERT_EQ(xdotool(moveTo({1050, 1500})), 0); // off the probed button, no hover shade
    const int title = 26;
    const auto play = inst.playButton->getBounds().translated(1, title);
    // Lit PLAY: its colour, saturated more while it has the keyboard focus.
    const auto lit = [&](const juce::Image& image) {
        return countNear(image, play, juce::Colour(0xff6aba65u), 40);
    };
    const auto image = grabOnceShown(x, "Instrument [1]", "plg-inst-window.png",
                                     [&](const juce::Image& i) { return lit(i) > 56 * 20; });
    EXPECT_GT(lit(image), 56 * 20);
    EXPECT_EQ(countNear(image, inst.stopButton->getBounds().translated(1, title),
                        juce::Colour(0xff6aba65u), 40),
              0);
    EXPECT_GT(countNear(image, {700, title + 668, 200, 20}, juce::Colour(0xff323e44u), 2), 2000);
    EXPECT_TRUE(runMessageLoopUntil([&] { return !inst.playButton->getToggleState(); }, 30000));
    EXPECT_EQ(model->mDrum->GetVoiceCount(), 0);

    // 8. Another instrument, as the mixer switches it: the six windows close.
    window->setName("Instrument [2]");
    inst.changeInst(1);
    EXPECT_EQ(inst.partialTabs->getCurrentTabIndex(), 4);
    EXPECT_EQ(inst.nameField->getText(), model->mInst[1]->mName);
    EXPECT_EQ(page.mInstIndex, 1);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktop);
    EXPECT_TRUE(eventually([&] { return shown(false); }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(x.find(titles[i]), 0u) << titles[i];
    EXPECT_EQ(inst.ampEnvWindow, nullptr);

    // 9. The close button deletes the window and its content.
    ASSERT_EQ(clickAt(centreOf(*window->getCloseButton()), 1), 0);
    EXPECT_TRUE(eventually([&] { return window == nullptr; }));
    EXPECT_TRUE(eventually([&] { return x.find("Instrument [2]") == 0; }));
}

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_INST_XVFB", "3000x1700x24");
}
