// The instrument window against the other threads: auditions (start, cut, voice count),
// field edits, tab changes and partial-page edits on the message thread while a render thread
// plays notes and a third thread loads host states. ThreadSanitizer must stay quiet.
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/engine/SndDrum.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <atomic>
#include <thread>

using namespace korvo::plg;
using namespace korvo::plg::test;

TEST(InstThreads, AuditionsAndPageEditsAgainstRenderingAndStateLoads)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto model = makeDefaultKit();
    const auto state = documentOf(*model);
    SndDrum drum(model.get());
    model->mDrum = &drum;
    drum.Prepare(44100.0, 256);

    std::atomic<bool> stop{false};
    std::thread render([&] {
        std::vector<float> l(256), r(256);
        for (int i = 0; !stop.load(); ++i) {
            const unsigned char on[3] = {0x90, static_cast<unsigned char>(35 + i % 4), 100};
            const unsigned char off[3] = {0x80, static_cast<unsigned char>(35 + (i + 2) % 4), 0};
            drum.MidiIn(on, 3);
            drum.MidiIn(off, 3);
            drum.Generate(l.data(), r.data(), 256);
        }
    });
    std::thread loader([&] {
        while (!stop.load()) {
            ParameterDocument::setStateInformation(*model, *state);
            // Each load posts, and the window's forty tables refresh on every message: a
            // pause lets the message thread through.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    gRepeatSw = false;
    {
        InstComponent w(0, model.get());
        for (int round = 0; round < 8; ++round) {
            // Audition: a single shot, then repeating, then stopped.
            gRepeatSw = round % 3 == 1;
            w.buttonClicked(w.playButton.get());
            w.timerCallback();
            w.buttonClicked(w.stopButton.get());
            w.nameField->setText("Inst " + juce::String(round), juce::sendNotificationSync);
            w.noteField->setText(juce::String(36 + round % 3), juce::sendNotificationSync);
            w.disableToggle->setToggleState(round % 2 == 0, juce::sendNotificationSync);

            // The page in front changes, then its controls are edited.
            w.partialTabs->setCurrentTabIndex(round % 8);
            PeriodicPartialComponent& page = *w.page(round % 8);
            page.detuneSlider->setValue(round - 12, juce::sendNotificationSync);
            page.biquad1FreqSlider->setValue(200 + round * 10, juce::sendNotificationSync);
            page.biquad1TypeCombo->setSelectedItemIndex(round % 7, juce::sendNotificationSync);
            page.soloButtons[round % 8]->setToggleState(round % 2 == 1, juce::sendNotificationSync);
            page.muteButtons[(round + 3) % 8]->setToggleState(round % 2 == 0,
                                                              juce::sendNotificationSync);
            if (round == 4)
                w.changeInst(1);
            model->mNotify->dispatchPendingMessages();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        w.stopTimer();
    }
    gRepeatSw = false;
    stop = true;
    render.join();
    loader.join();
    model->mDrum = nullptr;
    SUCCEED();
}
