// The editor shell, the mixer panel, its strips and the FILE menu's commands, offscreen: a
// real processor with its host parameters behind them.
#include "tests/controls/SyntheticEvents.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/ProcessorEditorFixture.h"
#include "tests/plugin_import/ImportFixture.h"

#include "plugin/processor/ParamImport.h"
#include "plugin/processor/engine/SndDrum.h"

#include <cmath>

namespace korvo::plg::test {
namespace {

using korvo::test::mouseEventAt;

// A point on a rotary knob at `proportion` of its travel (JUCE's default 1.2 pi .. 2.8 pi).
juce::Point<float> knobPoint(juce::Slider& knob, double proportion)
{
    // Proportion 0 gives 1.2 pi and 1 gives 2.8 pi; 0.5 gives 2 pi, where sin is 0 and -cos is -1,
    // a point 20 pixels straight above the centre.
    const double angle = juce::MathConstants<double>::pi * (1.2 + 1.6 * proportion);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    // The cosine is negated because screen y grows downward, so angle 2 pi points up.
    return centre +
           juce::Point<float>(float(20.0 * std::sin(angle)), float(-20.0 * std::cos(angle)));
}

// Press, drag and release at one point make one whole gesture, and the tests below expect its end
// value to follow that point's angle.
void dragKnob(juce::Slider& knob, double proportion)
{
    const auto at = knobPoint(knob, proportion);
    knob.mouseDown(mouseEventAt(knob, at));
    knob.mouseDrag(mouseEventAt(knob, at));
    knob.mouseUp(mouseEventAt(knob, at));
}

using Strip = ProcessorEditorTest;

// Position 40 gives -24 dB in the model and 0.4 at the host (position / 100); position 0 gives
// -100 dB and 0.
TEST_F(Strip, LevelDragWritesModelAndHostInsideAGesture)
{
    struct Case
    {
        int position;
        float db;
        float host;
    };
    for (const Case& c : {Case{40, -24.0f, 0.4f}, Case{0, -100.0f, 0.0f}}) {
        SCOPED_TRACE(c.position);
        auto& s = strip(2);
        // Host parameter names count strips from 1, so strip index 2 is "Lvl03".
        HostRecorder recorder(host("Lvl03"));
        dragKnob(*s.levelSlider, c.position / 100.0);
        EXPECT_EQ(s.levelSlider->getValue(), c.position);
        EXPECT_EQ(float(model->mInst[2]->mLevel), c.db);
        // Exactly one value is sent, between the gesture's begin and end.
        const std::vector<HostRecorder::Event> expected{"begin", c.host, "end"};
        EXPECT_EQ(recorder.events, expected);
        EXPECT_FALSE(s.dragging);
        // The host's answer through the processor leaves the model as the strip set it.
        pump();
        EXPECT_EQ(float(model->mInst[2]->mLevel), c.db);
        EXPECT_EQ(recorder.events.size(), 3u);
    }
}

// The knob lands on 63.6, and 63.6 / 127 is sent. The host parameter rounds that to 64, and its
// listener then overwrites the 63 the strip stored.
TEST_F(Strip, PanDragStoresTheTruncatedValueThenTheHostsInteger)
{
    auto& s = strip(0);
    HostRecorder recorder(host("Pan01"));
    ChangeRecorder changes(*model->mNotify);
    dragKnob(*s.panSlider, 63.6 / 127.0);
    const double knob = s.panSlider->getValue();
    ASSERT_NEAR(knob, 63.6, 0.01);
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0], HostRecorder::Event("begin"));
    EXPECT_FLOAT_EQ(recorder.events[1].value, float(knob / 127.0));
    EXPECT_EQ(recorder.events[2], HostRecorder::Event("end"));
    // The strip stored 63; the integer host parameter holds 64 and its listener stores that.
    EXPECT_EQ(host("Pan01").convertFrom0to1(host("Pan01").getValue()), 64.0f);
    EXPECT_EQ(int(model->mInst[0]->mPan), 64);
    // The knob follows the model at the next refresh, without writing to the host again.
    EXPECT_TRUE(pumpUntil([&] { return s.panSlider->getValue() == 64.0; }));
    pump();
    EXPECT_EQ(recorder.events.size(), 3u);
}

// Double-click and alt-click each put the knob back on 64, whatever the point clicked, here 0.9 of
// the travel.
TEST_F(Strip, PanReturnsToCentreOnDoubleClickOrAltClickInsideAGesture)
{
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        auto& s = strip(4);
        // Starting at 10 makes the reset a change. Waiting for the knob before the recorder starts
        // keeps the refresh out of the events.
        model->mInst[4]->setPan(10);
        ASSERT_TRUE(pumpUntil([&] { return s.panSlider->getValue() == 10.0; }));
        HostRecorder recorder(host("Pan05"));
        const auto at = knobPoint(*s.panSlider, 0.9);
        if (alt) {
            const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier |
                                          juce::ModifierKeys::altModifier);
            s.panSlider->mouseDown(mouseEventAt(*s.panSlider, at, mods));
            s.panSlider->mouseUp(mouseEventAt(*s.panSlider, at, mods));
        } else {
            s.panSlider->mouseDoubleClick(mouseEventAt(*s.panSlider, at));
        }
        EXPECT_EQ(s.panSlider->getValue(), 64.0);
        EXPECT_EQ(int(model->mInst[4]->mPan), 64);
        const std::vector<HostRecorder::Event> expected{"begin", 64.0f / 127.0f, "end"};
        EXPECT_EQ(recorder.events, expected);
    }
}

// Pan 20 and level position 40 (-24 dB) set by automation reach the knobs. Each recorder then
// holds only the automation's own event, none sent back from the strip.
TEST_F(Strip, HostAutomationMovesTheKnobAndIsNotSentBack)
{
    auto& pan = host("Pan05");
    auto& level = host("Lvl05");
    HostRecorder panRecorder(pan), levelRecorder(level);
    pan.setValueNotifyingHost(pan.convertTo0to1(20.0f));
    level.setValueNotifyingHost(level.convertTo0to1(40.0f));
    // The processor posts host changes from its timer; the strip then follows.
    EXPECT_TRUE(pumpUntil([&] {
        return strip(4).panSlider->getValue() == 20.0 && strip(4).levelSlider->getValue() == 40.0;
    }));
    pump();
    EXPECT_EQ(int(model->mInst[4]->mPan), 20);
    EXPECT_EQ(float(model->mInst[4]->mLevel), -24.0f);
    EXPECT_EQ(panRecorder.events.size(), 1u);
    EXPECT_EQ(levelRecorder.events.size(), 1u);
}

// The model's own 20 and 40 have already moved the knobs, and their notifications are still
// pending when automation writes 30 and 64. The end state must be the automation's values, with no
// pending echo restoring 20 or 40.
TEST_F(Strip, AKnobEchoDoesNotUndoAutomationThatArrivedMeanwhile)
{
    auto& s = strip(5);
    pump();
    model->mInst[5]->setPan(20);
    model->mInst[5]->setLevel(-24.0f);
    model->mNotify->dispatchPendingMessages(); // knobs to 20 and 40, their notifications pending
    // Automation writes the model at once; its change message follows from the timer.
    host("Pan06").setValueNotifyingHost(host("Pan06").convertTo0to1(30.0f));
    host("Lvl06").setValueNotifyingHost(host("Lvl06").convertTo0to1(64.0f));
    EXPECT_TRUE(pumpUntil(
        [&] { return s.panSlider->getValue() == 30.0 && s.levelSlider->getValue() == 64.0; }));
    pump();
    EXPECT_EQ(int(model->mInst[5]->mPan), 30);
    // Level position 64 corresponds to -12 dB.
    EXPECT_EQ(float(model->mInst[5]->mLevel), -12.0f);
}

// A level between two steps is moved up to the next step: -65 dB shows as position 4 and is stored
// as -60, and -24.3 is stored as -24 at position 40.
TEST_F(Strip, LevelsOffTheGridMoveToTheNextHigherStep)
{
    // The default kit's -65 and -75 dB of instruments 14 and 16 are written back on the grid
    // once the editor is up.
    EXPECT_TRUE(pumpUntil([&] {
        return float(model->mInst[13]->mLevel) == -60.0f &&
               float(model->mInst[15]->mLevel) == -70.0f;
    }));
    // -60 dB is position 4 and -70 dB is position 3.
    EXPECT_EQ(strip(13).levelSlider->getValue(), 4.0);
    EXPECT_EQ(strip(15).levelSlider->getValue(), 3.0);

    struct Case
    {
        float db;
        int position;
        float stored;
    };
    // On-grid values stay as they are, and -100 and 0 dB are the ends of the travel, positions 0
    // and 100.
    for (const Case& c :
         {Case{-65.0f, 4, -60.0f}, Case{-24.0f, 40, -24.0f}, Case{-100.0f, 0, -100.0f},
          Case{-24.3f, 40, -24.0f}, Case{0.0f, 100, 0.0f}}) {
        SCOPED_TRACE(c.db);
        model->mInst[6]->setLevel(c.db);
        EXPECT_TRUE(pumpUntil([&] { return strip(6).levelSlider->getValue() == c.position; }));
        // Pumping once more after the knob moves lets the write-back reach the model before it is
        // read.
        pump();
        EXPECT_EQ(float(model->mInst[6]->mLevel), c.stored);
    }
}

// The leading digits are taken, so " 61" gives 61 and "62abc" gives 62. Zero, 128, negative,
// non-numeric and overflowing input leaves the note at 35.
TEST_F(Strip, NoteFieldTakesOnlyNotesOneTo127)
{
    struct Case
    {
        const char* typed;
        int note;
    };
    for (const Case& c :
         {Case{"60", 60}, Case{" 61", 61}, Case{"62abc", 62}, Case{"0", 35}, Case{"128", 35},
          Case{"-5", 35}, Case{"abc", 35}, Case{"99999999999", 35}}) {
        SCOPED_TRACE(c.typed);
        auto& s = strip(0);
        // Note 35, a refreshed strip and an empty queue give every case the same start, so the
        // recorder counts only what the typed text causes.
        model->mInst[0]->setNoteNum(35);
        s.update();
        model->mNotify->dispatchPendingMessages();
        ChangeRecorder changes(*model->mNotify);
        s.noteLabel->setText(c.typed, juce::sendNotificationSync);
        EXPECT_EQ(int(model->mInst[0]->mNoteNum), c.note);
        changes.deliver();
        // A change message is posted only when the note actually changes.
        EXPECT_EQ(changes.codes.size(), c.note == 35 ? 0u : 1u);
        // The field shows the stored number again at the next refresh.
        s.update();
        EXPECT_EQ(s.noteLabel->getText(), juce::String(c.note));
    }
}

// Counts the knob notifications a strip receives.
struct KnobCounter : juce::Slider::Listener
{
    // Counts every value notification, from either knob.
    void sliderValueChanged(juce::Slider*) override { ++calls; }
    int calls = 0;
};

// The biquad and kit codes both refresh the strip's name and note text. A later refresh with level
// and pan unchanged then calls no slider listener.
TEST_F(Strip, EveryCodeRefreshesAndARefreshWithoutChangeCallsNoListener)
{
    pump();
    auto& s = strip(8);
    KnobCounter counter;
    s.levelSlider->addListener(&counter);
    s.panSlider->addListener(&counter);
    for (auto code : {ParamterNotify::chg_biquad, ParamterNotify::chg_kit}) {
        SCOPED_TRACE(int(code));
        {
            // The name is written under the model's write lock; the note number is written
            // directly.
            ModelWriteLock lock(model->mLock);
            model->mInst[8]->mName = "Tom" + juce::String(int(code));
        }
        // Note 70 + code differs per pass, so each pass's refresh can be seen in the field.
        model->mInst[8]->mNoteNum = 70 + int(code);
        model->mNotify->post(code);
        // Dispatching delivers the posted code at once, so the checks below see the strip's
        // refresh.
        model->mNotify->dispatchPendingMessages();
        EXPECT_EQ(s.nameButton->getButtonText(), "Tom" + juce::String(int(code)));
        EXPECT_EQ(s.noteLabel->getText(), juce::String(70 + int(code)));
    }
    s.update();
    pump(60);
    EXPECT_EQ(counter.calls, 0);
    s.levelSlider->removeListener(&counter);
    s.panSlider->removeListener(&counter);
}

// A strip built directly on index 3, without the processor's host parameters: the drag still
// stores -24 dB, and "Lvl04" keeps its value of 1.
TEST_F(Strip, WithoutHostParametersOnlyTheModelChanges)
{
    Mixer1Component s(3, model);
    dragKnob(*s.levelSlider, 0.4);
    EXPECT_EQ(float(model->mInst[3]->mLevel), -24.0f);
    EXPECT_EQ(host("Lvl04").getValue(), 1.0f);
}

using Mixer = ProcessorEditorTest;

// Names longer than four characters get a blank after the fourth, counted in characters rather
// than UTF-8 bytes, as the last case's accented letters show. Names of four or fewer characters,
// and the empty name, are shown unchanged.
TEST_F(Mixer, InstrumentButtonsShowNamesWithABlankAfterTheFourthLetter)
{
    struct Case
    {
        const char* name;
        const char* shown;
    };
    for (const Case& c : {Case{"BD1", "BD1"}, Case{"Kick", "Kick"}, Case{"Snare", "Snar e"},
                          Case{"BDV8aaa", "BDV8 aaa"}, Case{"", ""},
                          Case{"\xc3\x89t\xc3\xa9\xc3\xa9s", "\xc3\x89t\xc3\xa9\xc3\xa9 s"}}) {
        const auto name = juce::String::fromUTF8(c.name);
        SCOPED_TRACE(name);
        EXPECT_EQ(MixerComponent::buttonText(name), juce::String::fromUTF8(c.shown));
    }
}

// Pending messages are cleared first. The biquad code then leaves the buttons' text alone, while
// the kit and instrument codes re-read all 16 names.
TEST_F(Mixer, OnlyKitAndInstrumentCodesRefreshTheButtons)
{
    model->mNotify->dispatchPendingMessages();
    for (int k = 0; k < 16; ++k) {
        ModelWriteLock lock(model->mLock);
        model->mInst[k]->mName = "Inst" + juce::String(k + 1);
    }
    const auto before = mixer->instButtons[0]->getButtonText();
    model->mNotify->post(ParamterNotify::chg_biquad);
    model->mNotify->dispatchPendingMessages();
    EXPECT_EQ(mixer->instButtons[0]->getButtonText(), before);

    for (auto code : {ParamterNotify::chg_kit, ParamterNotify::chg_inst}) {
        SCOPED_TRACE(int(code));
        for (int k = 0; k < 16; ++k) {
            ModelWriteLock lock(model->mLock);
            model->mInst[k]->mName = "N" + juce::String(int(code)) + "_" + juce::String(k + 1);
        }
        model->mNotify->post(code);
        model->mNotify->dispatchPendingMessages();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(mixer->instButtons[size_t(k)]->getButtonText(),
                      MixerComponent::buttonText("N" + juce::String(int(code)) + "_" +
                                                 juce::String(k + 1)));
    }
}

// Pad 5 starts one voice on press, before release. Only instrument 4 has a truncate candidate,
// read under cObj, and the release neither stops nor adds a voice.
TEST_F(Mixer, PadSoundsItsInstrumentWhenPressed)
{
    auto& pad = *mixer->auditionPads[4];
    EXPECT_EQ(processor->mDrum->GetVoiceCount(), 0);
    // The call goes through Component so the test can reach the public mouseDown that the button
    // overrides.
    static_cast<juce::Component&>(pad).mouseDown(mouseEventAt(pad, {25.0f, 30.0f}));
    // Before the button is released.
    EXPECT_EQ(processor->mDrum->GetVoiceCount(), 1);
    {
        const juce::ScopedLock lock(cObj);
        EXPECT_NE(processor->mDrum->GetTrancateCandidate(4), nullptr);
        EXPECT_EQ(processor->mDrum->GetTrancateCandidate(0), nullptr);
    }
    static_cast<juce::Component&>(pad).mouseUp(mouseEventAt(pad, {25.0f, 30.0f}));
    EXPECT_EQ(processor->mDrum->GetVoiceCount(), 1);
}

TEST_F(Mixer, PanelLayoutAndColours)
{
    // The editor, the mixer panel and the bar share the 1066 width; the bar is 24 pixels high.
    EXPECT_EQ(editor->getWidth(), 1066);
    EXPECT_EQ(editor->getHeight(), 338);
    EXPECT_EQ(mixer->getBounds(), juce::Rectangle<int>(0, 0, 1066, 338));
    EXPECT_EQ(mixer->menuBar->getBounds(), juce::Rectangle<int>(0, 0, 1066, 24));
    EXPECT_EQ(mixer->getMenuBarNames(), juce::StringArray("FILE"));
    EXPECT_TRUE(mixer->logo.isValid());
    EXPECT_EQ(mixer->logo.getBounds(), juce::Rectangle<int>(0, 0, 220, 37));
    EXPECT_TRUE(mixer->logo.hasAlphaChannel());
    EXPECT_EQ(mixer->channelLabels[15]->getText(), "16");
    EXPECT_EQ(mixer->noteNoCaption->getText(), "Note No.");
    EXPECT_EQ(mixer->instButtons[3]->getBounds(), juce::Rectangle<int>(204, 203, 50, 32));

    const auto image = korvo::test::snapshot(*editor);
    // The dark panel colour at the lower right shows the editor was drawn.
    EXPECT_EQ(image.getPixelAt(1040, 300).getARGB(), 0xff313131u);
    struct Probe
    {
        int pad;
        juce::uint32 colour;
    };
    // One pad from each group of four is probed for its colour.
    for (const Probe& p : {Probe{1, 0xffdf3939}, Probe{5, 0xffdf8e39}, Probe{9, 0xffdfd639},
                           Probe{13, juce::Colours::azure.getARGB()}}) {
        SCOPED_TRACE(p.pad);
        const auto centre = mixer->auditionPads[size_t(p.pad - 1)]->getBounds().getCentre();
        // The default look draws an unfocused button at 0.9 of its colour's saturation.
        const auto drawn = juce::Colour(p.colour).withMultipliedSaturation(0.9f);
        // All 16 pixels of a 4 by 4 square at the pad's centre must be near the drawn colour.
        EXPECT_EQ(countNear(image, {centre.x - 2, centre.y - 2, 4, 4}, drawn, 2), 16);
    }
    // The instrument button lies over the strip's own name button.
    const auto button = mixer->instButtons[0]->getBounds().getCentre();
    // A hit test at the button's centre finds the instrument button, so clicks there go to it.
    EXPECT_EQ(mixer->getComponentAt(button), mixer->instButtons[0].get());
}

TEST_F(Mixer, ButtonsShowTheNamesAnImportStored)
{
    KitFolder kit;
    kit.copy("Kick.prm", "Kick.prm");
    kit.copy("LegacyKit.prm", "Legacy.prm");
    // Kit lines number instruments from 1, so "2,Kick.prm" fills index 1 and "5,Legacy.prm" fills
    // index 4.
    kit.write("Kit.allprm", "2,Kick.prm,36,127,64\r\n5,Legacy.prm,38,100,64\r\n");
    model->mNotify->dispatchPendingMessages();
    // The empty callback ignores whatever the import reports.
    ASSERT_TRUE(ParamImport::importKit(kit.path() + "/Kit.allprm", *model, [](auto&, auto&) {}));
    model->mNotify->dispatchPendingMessages();
    for (int k = 0; k < 16; ++k) {
        juce::String name;
        {
            // The name is read under the model's read lock.
            ModelReadLock lock(model->mLock);
            name = model->mInst[k]->mName;
        }
        // The buttons show the blank-split form and the strips show the whole name, both for every
        // instrument.
        EXPECT_EQ(mixer->instButtons[size_t(k)]->getButtonText(), MixerComponent::buttonText(name))
            << k;
        EXPECT_EQ(strip(k).nameButton->getButtonText(), name) << k;
    }
    EXPECT_EQ(mixer->instButtons[1]->getButtonText(), "Kick");
    EXPECT_EQ(mixer->instButtons[4]->getButtonText(), "Firs t");
    EXPECT_EQ(mixer->instButtons[5]->getButtonText(), "Seco nd");
}

} // namespace
} // namespace korvo::plg::test
