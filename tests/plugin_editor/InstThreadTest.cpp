// The instrument window against the other threads: auditions (start, cut, voice count),
// field edits, tab changes and partial-page edits on the message thread while a render thread
// plays notes and a third thread loads host states. ThreadSanitizer must stay quiet.
#include "plugin/editor/inst/InstComponent.h"
#include "tests/plugin_editor/BusyModel.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

TEST(InstThreads, AuditionsAndPageEditsAgainstRenderingAndStateLoads)
{
    // Each load posts, and the window's forty tables refresh on every message, each taking the
    // model lock that a load holds for the whole state: under ThreadSanitizer on a busy machine
    // a load takes long, and the pause between loads is what lets the message thread through.
    BusyModel busy(100);
    KorvoParameter* model = busy.model.get();

    gRepeatSw = false;
    {
        InstComponent w(0, model);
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
    SUCCEED();
}
