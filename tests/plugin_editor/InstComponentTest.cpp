// The instrument window's content: its fixed layout, the name, note and note-off controls and
// what they store and post, the current-partial round trip between the tabs and the model,
// switching the instrument, looking through its pages without storing anything, and the
// audition's three states against a real engine.
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/engine/SndDrum.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/OffGridValues.h"

#include <climits>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

class Inst : public EditorTest
{
protected:
    Inst()
    {
        gLoopTime = 1200;
        gRepeatSw = false;
    }
    ~Inst() override
    {
        gLoopTime = 1200;
        gRepeatSw = false;
    }

    // Delivers change messages and JUCE's asynchronous slider updates until the window and
    // its pages have nothing left to write back, then forgets what was recorded.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            deliver();
        }
        rec.codes.clear();
    }
    void pump()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        deliver();
    }
    // A committed field edit, as the label's editor reports it.
    static void type(juce::Label& field, const juce::String& text)
    {
        field.setText(text, juce::sendNotificationSync);
    }

    ChangeRecorder rec{*model->mNotify};
};

TEST_F(Inst, LayoutTextsAndFirstValues)
{
    model->mInst[3]->mName = "Snare";
    model->mInst[3]->mNoteNum = 40;
    model->mInst[3]->mNoteOffDisable = true;
    gLoopTime = 750;
    InstComponent w(3, model.get());

    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(0, 0, 960, 670));
    struct Row
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        {w.partialTabs.get(), {8, 8, 960, 580}},      {w.instrumentGroup.get(), {8, 592, 296, 64}},
        {w.noteOffGroup.get(), {312, 592, 104, 64}},  {w.nameCaption.get(), {24, 616, 48, 24}},
        {w.nameField.get(), {80, 616, 96, 24}},       {w.noteCaption.get(), {184, 616, 56, 24}},
        {w.noteField.get(), {240, 616, 48, 24}},      {w.disableToggle.get(), {320, 604, 80, 24}},
        {w.truncateToggle.get(), {320, 624, 80, 24}}, {w.repeatToggle.get(), {656, 600, 80, 24}},
        {w.loopTimeField.get(), {629, 628, 64, 20}},  {w.msecCaption.get(), {696, 628, 40, 24}},
        {w.stopButton.get(), {744, 600, 56, 56}},     {w.playButton.get(), {808, 600, 56, 56}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.c->getBounds(), r.bounds) << r.c->getName();

    ASSERT_EQ(w.partialTabs->getNumTabs(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(w.partialTabs->getTabNames()[k], "Partial " + juce::String(k + 1));
        EXPECT_NE(w.page(k), nullptr);
    }
    EXPECT_EQ(w.partialTabs->getTabbedButtonBar().getHeight(), 32);
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 0);
    EXPECT_EQ(w.nameField->getText(), "Snare");
    EXPECT_EQ(w.noteField->getText(), "40");
    EXPECT_EQ(w.loopTimeField->getText(), "750");
    EXPECT_TRUE(w.disableToggle->getToggleState());
    EXPECT_FALSE(w.truncateToggle->getToggleState());
    EXPECT_FALSE(w.repeatToggle->getToggleState());
    EXPECT_FALSE(w.playButton->getToggleState());
    EXPECT_EQ(w.instrumentGroup->getText(), "INSTRUMENT");
    EXPECT_EQ(w.playButton->getButtonText(), "PLAY");

    // Background and the lit PLAY colour, probed on a snapshot.
    w.playButton->setToggleState(true, juce::dontSendNotification);
    const juce::Image image = snapshot(w);
    EXPECT_EQ(image.getPixelAt(600, 660).getARGB(), 0xff323e44u);
    EXPECT_GT(countNear(image, {808, 600, 56, 56}, juce::Colour(0xff6aba65u), 12), 56 * 20);
    EXPECT_EQ(countNear(image, {744, 600, 56, 56}, juce::Colour(0xff6aba65u), 12), 0);
}

TEST_F(Inst, ControlSettings)
{
    InstComponent w(0, model.get());
    const juce::Colour grey(0xff909090u), frame(0xff4a5f6au), clear(0x00000000u);

    // Captions and fields: font, alignment, how they edit, colours.
    struct LabelRow
    {
        juce::Label* l;
        bool editable; // on single and double click
        bool dropsEditOnFocusLoss;
        juce::Justification just;
    };
    const LabelRow labels[] = {
        {w.nameCaption.get(), false, false, juce::Justification::centredLeft},
        {w.noteCaption.get(), false, false, juce::Justification::centredLeft},
        {w.msecCaption.get(), false, false, juce::Justification::centredLeft},
        {w.nameField.get(), true, false, juce::Justification::centredLeft},
        {w.noteField.get(), true, false, juce::Justification::centredLeft},
        {w.loopTimeField.get(), true, true, juce::Justification::centredRight},
    };
    for (const auto& r : labels) {
        const auto what = r.l->getText();
        EXPECT_EQ(r.l->getName(), "new label") << what;
        EXPECT_FLOAT_EQ(r.l->getFont().getHeight(), 15.0f) << what;
        EXPECT_EQ(r.l->getFont().getTypefaceStyle(), "Regular") << what;
        EXPECT_EQ(r.l->getJustificationType(), r.just) << what;
        EXPECT_EQ(r.l->isEditableOnSingleClick(), r.editable) << what;
        EXPECT_EQ(r.l->isEditableOnDoubleClick(), r.editable) << what;
        EXPECT_EQ(r.l->doesLossOfFocusDiscardChanges(), r.dropsEditOnFocusLoss) << what;
        EXPECT_EQ(r.l->findColour(juce::Label::textColourId), grey) << what;
        EXPECT_EQ(r.l->findColour(juce::TextEditor::backgroundColourId), clear) << what;
        EXPECT_EQ(r.l->findColour(juce::TextEditor::textColourId),
                  r.editable ? juce::Colours::aliceblue : juce::Colours::black)
            << what;
        if (r.editable) {
            EXPECT_EQ(r.l->findColour(juce::Label::backgroundColourId), frame) << what;
            EXPECT_EQ(r.l->findColour(juce::Label::outlineColourId), grey) << what;
        }
    }
    EXPECT_EQ(w.nameCaption->getText(), "NAME");
    EXPECT_EQ(w.noteCaption->getText(), "NOTE#");
    EXPECT_EQ(w.msecCaption->getText(), "msec");

    struct ButtonRow
    {
        juce::Button* b;
        const char* name;
        const char* text;
        int radioGroup;
    };
    const ButtonRow buttons[] = {
        {w.disableToggle.get(), "new toggle button", "disable", 5},
        {w.truncateToggle.get(), "new toggle button", "truncate", 5},
        {w.repeatToggle.get(), "new toggle button", "Repeat", 0},
        {w.stopButton.get(), "new button", "STOP", 100},
        {w.playButton.get(), "new button", "PLAY", 100},
    };
    for (const auto& r : buttons) {
        EXPECT_EQ(r.b->getName(), r.name) << r.text;
        EXPECT_EQ(r.b->getButtonText(), r.text);
        EXPECT_EQ(r.b->getRadioGroupId(), r.radioGroup) << r.text;
    }
    for (auto* t : {w.disableToggle.get(), w.truncateToggle.get(), w.repeatToggle.get()})
        EXPECT_EQ(t->findColour(juce::ToggleButton::textColourId), grey);
    for (auto* b : {w.stopButton.get(), w.playButton.get()}) {
        EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId), frame);
        EXPECT_EQ(b->findColour(juce::TextButton::textColourOffId), grey);
    }
    EXPECT_EQ(w.playButton->findColour(juce::TextButton::buttonOnColourId),
              juce::Colour(0xff6aba65u));
    EXPECT_TRUE(w.playButton->getTriggeredOnMouseDown());
    EXPECT_FALSE(w.stopButton->getClickingTogglesState());

    for (auto* g : {w.instrumentGroup.get(), w.noteOffGroup.get()}) {
        EXPECT_EQ(g->getName(), "new group");
        EXPECT_EQ(g->findColour(juce::GroupComponent::textColourId), grey);
    }
    EXPECT_EQ(w.noteOffGroup->getText(), "NOTE OFF");
    auto& bar = w.partialTabs->getTabbedButtonBar();
    EXPECT_EQ(bar.getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(bar.getTabBackgroundColour(k), frame) << k;
    EXPECT_EQ(w.partialTabs->getTabContentComponent(3)->getNumChildComponents(), 1);

    // A click on a lit PLAY leaves it lit and still starts the audition.
    w.playButton->triggerClick();
    pump();
    w.playButton->triggerClick();
    pump();
    EXPECT_TRUE(w.playButton->getToggleState());
    EXPECT_TRUE(w.isTimerRunning());
}

TEST_F(Inst, NoteFieldTakesOnlyNotesOneTo127)
{
    InstComponent w(0, model.get());
    settle();
    struct Case
    {
        const char* text;
        int note; // expected afterwards
        bool posted;
    };
    const Case cases[] = {
        {"0", 35, false},           {"128", 35, false},  {"abc", 35, false}, {"-5", 35, false},
        {"99999999999", 35, false}, {"60abc", 60, true}, {" +61", 61, true}, {"61", 61, false},
        {"127", 127, true},         {"1", 1, true},      {"", 1, false},
    };
    for (const auto& c : cases) {
        type(*w.noteField, c.text);
        EXPECT_EQ(model->mInst[0]->mNoteNum, c.note) << c.text;
        pump();
        EXPECT_EQ(rec.codes.empty(), !c.posted) << c.text;
        if (c.posted) {
            EXPECT_EQ(rec.codes.back(), ParamterNotify::chg_inst) << c.text;
        }
        // A refused text stays until the next refresh; the refresh shows the stored note.
        w.update();
        EXPECT_EQ(w.noteField->getText(), juce::String(c.note)) << c.text;
        rec.codes.clear();
    }
}

TEST_F(Inst, NameAndLoopTimeFields)
{
    InstComponent w(2, model.get());
    settle();
    type(*w.nameField, "Clap 2");
    EXPECT_EQ(model->mInst[2]->mName, "Clap 2");
    pump();
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_inst});
    rec.codes.clear();
    type(*w.nameField, "Clap 2"); // the text the field shows: no handler runs
    pump();
    EXPECT_TRUE(rec.codes.empty());

    const std::pair<const char*, int> loops[] = {
        {"250", 250}, {"-40", -40}, {"0", 0}, {"x1", 0}, {"99999999999", INT_MAX}, {"12ms", 12}};
    for (const auto& [text, ms] : loops) {
        type(*w.loopTimeField, text);
        EXPECT_EQ(gLoopTime, ms) << text;
    }
    pump();
    EXPECT_TRUE(rec.codes.empty()); // a global, not the model
}

TEST_F(Inst, NoteOffToggles)
{
    InstComponent w(0, model.get());
    settle();
    ASSERT_FALSE(model->mInst[0]->mNoteOffDisable);
    w.disableToggle->triggerClick();
    pump();
    EXPECT_TRUE(model->mInst[0]->mNoteOffDisable);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_inst});
    EXPECT_FALSE(w.truncateToggle->getToggleState());

    rec.codes.clear();
    w.truncateToggle->triggerClick(); // the radio group switches "disable" off
    pump();
    EXPECT_FALSE(model->mInst[0]->mNoteOffDisable);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_inst});

    rec.codes.clear();
    w.truncateToggle->triggerClick(); // already on
    pump();
    EXPECT_TRUE(rec.codes.empty());
    EXPECT_TRUE(w.truncateToggle->getToggleState() != w.disableToggle->getToggleState());
}

TEST_F(Inst, CurrentPartialRoundTrip)
{
    model->mCurrentPartial = 3;
    InstComponent w(0, model.get());
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 3);
    settle();

    // The user picks a tab: the page stores its partial and posts chg_kit once.
    w.partialTabs->getTabbedButtonBar().getTabButton(5)->triggerClick();
    pump();
    EXPECT_EQ(model->mCurrentPartial, 5);
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 5);
    ASSERT_FALSE(rec.codes.empty());
    EXPECT_EQ(std::count(rec.codes.begin(), rec.codes.end(), ParamterNotify::chg_kit), 1);
    settle();

    // A graph editor's partial button stores the index and posts: the tab follows.
    model->setCurrentPartial(1);
    pump();
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 1);
    EXPECT_EQ(w.partialTabs->getTabContentComponent(1)->getParentComponent(), w.partialTabs.get());
    EXPECT_EQ(w.partialTabs->getTabContentComponent(5)->getParentComponent(), nullptr);
    settle();

    // A code-0 message with the same partial keeps the tab and refreshes the fields.
    model->mInst[0]->mName = "Renamed";
    model->mNotify->post(ParamterNotify::chg_kit);
    pump();
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 1);
    EXPECT_EQ(w.nameField->getText(), "Renamed");
}

TEST_F(Inst, ChangeInstKeepsTheTabAndShowsTheNewValues)
{
    model->mInst[6]->mName = "Tom";
    model->mInst[6]->mNoteNum = 47;
    model->mInst[6]->mNoteOffDisable = true;
    InstComponent w(0, model.get());
    w.partialTabs->setCurrentTabIndex(2);
    settle();
    w.changeInst(6);
    EXPECT_EQ(w.instIndex, 6);
    EXPECT_EQ(w.instParam, model->mInst[6]);
    EXPECT_EQ(w.partialTabs->getCurrentTabIndex(), 2);
    EXPECT_EQ(w.nameField->getText(), "Tom");
    EXPECT_EQ(w.noteField->getText(), "47");
    EXPECT_TRUE(w.disableToggle->getToggleState());
    type(*w.noteField, "48");
    EXPECT_EQ(model->mInst[6]->mNoteNum, 48);
    EXPECT_EQ(model->mInst[0]->mNoteNum, 35);
}

// Values the knobs cannot show survive the window, its eight pages and their point tables,
// with every change message and asynchronous control update delivered; a knob the user moves
// stores what it shows, and nothing else.
TEST_F(Inst, LookingThroughThePagesStoresNothing)
{
    storeOffGridValues(*model, 0);
    const auto document = documentOf(*model);
    const std::string state = bytesOf(blockOf(*model));
    const std::vector<std::string> none;

    InstComponent w(0, model.get());
    settle();
    for (int k = 0; k < 8; ++k) {
        w.partialTabs->getTabbedButtonBar().getTabButton(k)->triggerClick();
        settle();
        ASSERT_EQ(model->mCurrentPartial, k);
    }
    w.partialTabs->getTabbedButtonBar().getTabButton(0)->triggerClick();
    settle();
    EXPECT_EQ(changedFields(*document, *documentOf(*model)), none);
    EXPECT_TRUE(bytesOf(blockOf(*model)) == state);

    // The knobs stand at their nearest positions and read the grid's values.
    PeriodicPartialComponent& page = *w.page(0);
    const auto shown = [](juce::Slider& s) { return s.getTextFromValue(s.getValue()); };
    EXPECT_EQ(shown(*page.cutoffSlider), "1987");
    EXPECT_EQ(shown(*page.levelSliders[0]), "0");   // +6 dB
    EXPECT_EQ(shown(*page.levelSliders[2]), "-60"); // -65 dB
    EXPECT_EQ(page.keySlider->getValue(), 1.0);
    EXPECT_EQ(page.metalNSlider->getValue(), 12.0);

    // The user drags partial 1's fader and types a cutoff: each stores what its knob shows.
    ParameterPartial& p = partial(0, 0);
    drag(*page.levelSliders[0], {19.0f, 20.0f}, {{19.0f, 50.0f}});
    const int position = int(page.levelSliders[0]->getValue());
    EXPECT_LT(position, 100);
    EXPECT_EQ(p.mLevel, KorvoParameter::prmKnobToDb[position]);
    for (auto* box : page.cutoffSlider->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(box))
            label->setText("2500", juce::sendNotificationSync);
    EXPECT_NE(p.mVcf->mCutoff, 2000.0f);
    EXPECT_EQ(p.mVcf->mCutoff, shown(*page.cutoffSlider).getFloatValue());
    settle();
    // Those two and nothing else.
    p.mLevel = 6.0f;
    p.mVcf->mCutoff = 2000.0f;
    EXPECT_EQ(changedFields(*document, *documentOf(*model)), none);
}

TEST_F(Inst, TwoWindowsShareTheAuditionGlobals)
{
    InstComponent a(0, model.get());
    InstComponent b(1, model.get());
    a.repeatToggle->triggerClick();
    type(*a.loopTimeField, "333");
    pump();
    EXPECT_TRUE(gRepeatSw);
    b.update();
    EXPECT_TRUE(b.repeatToggle->getToggleState());
    EXPECT_EQ(b.loopTimeField->getText(), "333");
}

// The audition against an engine: rendered by the test, the timer driven by hand.
class Audition : public Inst
{
protected:
    Audition()
    {
        model->mDrum = &drum;
        drum.Prepare(44100.0, 512);
    }
    ~Audition() override { model->mDrum = nullptr; }

    // Renders until the engine's list is empty (at most `seconds` of audio).
    bool renderUntilSilent(double seconds = 30.0)
    {
        std::vector<float> l(512), r(512);
        for (int n = 0; n < int(seconds * 44100.0 / 512.0); ++n) {
            if (drum.GetVoiceCount() == 0)
                return true;
            drum.Generate(l.data(), r.data(), 512);
        }
        return drum.GetVoiceCount() == 0;
    }
    void renderBlocks(int n)
    {
        std::vector<float> l(512), r(512);
        for (int i = 0; i < n; ++i)
            drum.Generate(l.data(), r.data(), 512);
    }

    SndDrum drum{model.get()};
};

TEST_F(Audition, SingleShotPollsUntilNoVoiceIsLeft)
{
    InstComponent w(0, model.get());
    w.playButton->triggerClick();
    pump();
    EXPECT_EQ(drum.GetVoiceCount(), 1);
    EXPECT_TRUE(w.playButton->getToggleState());
    EXPECT_TRUE(w.isTimerRunning());
    EXPECT_EQ(w.getTimerInterval(), 100);

    w.stopButton->triggerClick(); // STOP does nothing without repeat
    pump();
    EXPECT_TRUE(w.playButton->getToggleState());
    EXPECT_TRUE(w.isTimerRunning());

    // Another instrument's note keeps PLAY lit after this one has ended.
    model->mInst[1]->mNoteNum = 99;
    const unsigned char on[3] = {0x90, 99, 100};
    renderBlocks(1);
    drum.MidiIn(on, 3);
    w.timerCallback();
    EXPECT_TRUE(w.playButton->getToggleState());
    EXPECT_EQ(w.getTimerInterval(), 100);

    ASSERT_TRUE(renderUntilSilent());
    w.timerCallback();
    EXPECT_FALSE(w.playButton->getToggleState());
    EXPECT_FALSE(w.isTimerRunning());
}

TEST_F(Audition, RepeatCutsAndRestartsUntilStop)
{
    InstComponent w(0, model.get());
    model->mInst[0]->mNoteOffDisable = true; // the audition cuts anyway
    w.repeatToggle->triggerClick();
    type(*w.loopTimeField, "60000");
    w.playButton->triggerClick();
    pump();
    EXPECT_TRUE(gRepeatSw);
    EXPECT_EQ(drum.GetVoiceCount(), 1);
    EXPECT_EQ(w.getTimerInterval(), 60000);

    // Each tick cuts the sounding voice and starts another: a cut voice ends within a few
    // blocks, so only the new one is left.
    renderBlocks(4);
    w.timerCallback();
    EXPECT_EQ(drum.GetVoiceCount(), 2);
    EXPECT_EQ(w.getTimerInterval(), 60000);
    renderBlocks(40);
    EXPECT_EQ(drum.GetVoiceCount(), 1);

    // A period of 0 or less runs at the timer's shortest period.
    type(*w.loopTimeField, "-3");
    w.timerCallback();
    EXPECT_EQ(w.getTimerInterval(), 1);
    renderBlocks(40);

    // STOP, before the message loop turns again and the 1 ms timer fires.
    w.buttonClicked(w.stopButton.get());
    EXPECT_FALSE(w.isTimerRunning());
    EXPECT_FALSE(w.playButton->getToggleState());
    renderBlocks(40);
    EXPECT_EQ(drum.GetVoiceCount(), 0);
}

TEST_F(Audition, RepeatSwitchedOverWhileRunning)
{
    InstComponent w(0, model.get());
    // Clicked synchronously: with the message loop still, the running 100 ms timer cannot
    // tick on its own between the switch and the tick the test makes.
    w.playButton->setToggleState(true, juce::sendNotificationSync); // single shot
    w.repeatToggle->setToggleState(true, juce::sendNotificationSync); // the next tick repeats
    w.timerCallback();
    EXPECT_EQ(drum.GetVoiceCount(), 2);
    EXPECT_EQ(w.getTimerInterval(), 1200);

    w.repeatToggle->setToggleState(false, juce::sendNotificationSync); // the next tick polls
    w.timerCallback();
    EXPECT_EQ(w.getTimerInterval(), 1200);
    EXPECT_TRUE(w.playButton->getToggleState());
    ASSERT_TRUE(renderUntilSilent());
    w.timerCallback();
    EXPECT_FALSE(w.playButton->getToggleState());
    EXPECT_FALSE(w.isTimerRunning());

    // PLAY while lit starts another voice and restarts the timer.
    w.playButton->triggerClick();
    pump();
    w.playButton->triggerClick();
    pump();
    EXPECT_TRUE(w.playButton->getToggleState());
    EXPECT_EQ(drum.GetVoiceCount(), 2);
}

} // namespace
