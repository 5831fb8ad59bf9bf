/*
 * Builds and runs the instrument window: fields and toggles under eight tabs, each tab page
 * carrying one partial panel made here. Name, note and note-off mode are copied from the model
 * under its read lock in update(), and written back under its write lock from the field and toggle
 * callbacks. The timer drives the audition. PLAY starts a voice and then either polls every
 * kPollMs until the engine has no voices left, or with Repeat on cuts and restarts the voice every
 * gLoopTime ms until STOP. On a kit change the tab follows the model's current partial.
 */
#include "plugin/editor/inst/InstComponent.h"

#include "plugin/editor/common/TypedText.h"
#include "plugin/processor/ParameterDocument.h"
#include "plugin/processor/engine/SndDrum.h"

namespace korvo::plg {

// This is the default repeat period: with Repeat on, a new hit every 1.2 s.
int gLoopTime = 1200;
bool gRepeatSw = false;

namespace {

const juce::Colour kBackground(0xff323e44u);
const juce::Colour kFrame(0xff4a5f6au);
const juce::Colour kText(0xff909090u);
const juce::Colour kPlayOn(0xff6aba65u);

juce::Font labelFont()
{
    return juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular");
}

std::unique_ptr<juce::Label> makeCaption(const juce::String& text)
{
    auto l = std::make_unique<juce::Label>("new label", juce::translate(text));
    l->setFont(labelFont());
    l->setJustificationType(juce::Justification::centredLeft);
    l->setEditable(false, false, false);
    l->setColour(juce::Label::textColourId, kText);
    l->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    l->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000u));
    return l;
}

// The field is editable on single and double click. With dropOnFocusLoss set, an edit is discarded
// rather than committed when the field loses focus; the loop-time field uses this.
std::unique_ptr<juce::Label> makeField(juce::Justification justification, bool dropOnFocusLoss)
{
    auto l = std::make_unique<juce::Label>("new label", juce::String());
    l->setFont(labelFont());
    l->setJustificationType(justification);
    l->setEditable(true, true, dropOnFocusLoss);
    l->setColour(juce::Label::backgroundColourId, kFrame);
    l->setColour(juce::Label::textColourId, kText);
    l->setColour(juce::Label::outlineColourId, kText);
    l->setColour(juce::TextEditor::textColourId, juce::Colours::aliceblue);
    l->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000u));
    return l;
}

std::unique_ptr<juce::GroupComponent> makeGroup(const juce::String& text)
{
    auto g = std::make_unique<juce::GroupComponent>("new group", juce::translate(text));
    g->setColour(juce::GroupComponent::textColourId, kText);
    return g;
}

// Radio group 0 means no group. The disable and truncate toggles share group 5, and update()
// always shows exactly one of them on.
std::unique_ptr<juce::ToggleButton> makeToggle(const juce::String& text, int radioGroup)
{
    auto t = std::make_unique<juce::ToggleButton>("new toggle button");
    t->setButtonText(juce::translate(text));
    t->setRadioGroupId(radioGroup);
    t->setColour(juce::ToggleButton::textColourId, kText);
    return t;
}

std::unique_ptr<juce::TextButton> makeButton(const juce::String& text)
{
    auto b = std::make_unique<juce::TextButton>("new button");
    b->setButtonText(juce::translate(text));
    b->setRadioGroupId(100);
    b->setColour(juce::TextButton::buttonColourId, kFrame);
    b->setColour(juce::TextButton::textColourOffId, kText);
    return b;
}

} // namespace

void PartialComponent::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
}

void PartialComponent::broughtToFront()
{
    // The call is passed to the page's partial panel, which writes the model when it comes to the
    // front.
    if (getNumChildComponents() > 0)
        getChildComponent(0)->broughtToFront();
}

InstComponent::InstComponent(int inst, KorvoParameter* m)
    : instIndex(inst), model(m), instParam(m->mInst[inst])
{
    // The component is registered on the model's notifier, so every change type reaches
    // changeListenerCallback; the destructor removes it.
    model->mNotify->addChangeListener(this);

    const auto show = [this](juce::Component& c, juce::Rectangle<int> bounds) {
        addAndMakeVisible(c);
        c.setBounds(bounds);
    };

    noteOffGroup = makeGroup("NOTE OFF");
    show(*noteOffGroup, {312, 592, 104, 64});
    instrumentGroup = makeGroup("INSTRUMENT");
    show(*instrumentGroup, {8, 592, 296, 64});

    partialTabs = std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop);
    partialTabs->setTabBarDepth(32);
    for (int k = 0; k < numPages; ++k)
        partialTabs->addTab("Partial " + juce::String(k + 1), kFrame, new PartialComponent(), true);
    partialTabs->setCurrentTabIndex(0);
    show(*partialTabs, {8, 8, 960, 580});

    nameCaption = makeCaption("NAME");
    show(*nameCaption, {24, 616, 48, 24});
    noteCaption = makeCaption("NOTE#");
    show(*noteCaption, {184, 616, 56, 24});

    disableToggle = makeToggle("disable", 5);
    show(*disableToggle, {320, 604, 80, 24});
    truncateToggle = makeToggle("truncate", 5);
    show(*truncateToggle, {320, 624, 80, 24});

    stopButton = makeButton("STOP");
    show(*stopButton, {744, 600, 56, 56});
    playButton = makeButton("PLAY");
    playButton->setClickingTogglesState(true);
    playButton->setTriggeredOnMouseDown(true);
    playButton->setColour(juce::TextButton::buttonOnColourId, kPlayOn);
    // PLAY toggles on mouse down and shows green while on; timerCallback turns it off when a
    // single shot ends.
    show(*playButton, {stopButton->getX() + 64, 600, 56, 56});

    repeatToggle = makeToggle("Repeat", 0);
    show(*repeatToggle, {656, 600, 80, 24});
    msecCaption = makeCaption("msec");
    show(*msecCaption, {696, 628, 40, 24});

    loopTimeField = makeField(juce::Justification::centredRight, true);
    show(*loopTimeField, {629, 628, 64, 20});
    nameField = makeField(juce::Justification::centredLeft, false);
    show(*nameField, {80, 616, 96, 24});
    noteField = makeField(juce::Justification::centredLeft, false);
    show(*noteField, {240, 616, 48, 24});

    for (juce::Button* b : std::initializer_list<juce::Button*>{
             disableToggle.get(), truncateToggle.get(), stopButton.get(), playButton.get(),
             repeatToggle.get()})
        b->addListener(this);
    for (auto* field : {loopTimeField.get(), nameField.get(), noteField.get()})
        field->addListener(this);

    setSize(kWidth, kHeight);

    // Each panel is given this component, whose slots hold the graph-editor windows the pages
    // open.
    for (int k = 0; k < numPages; ++k) {
        auto* panel = new PeriodicPartialComponent(inst, k, model, this);
        partialTabs->getTabContentComponent(k)->addAndMakeVisible(panel);
        partialTabs->setTabName(k, "Partial " + juce::String(k + 1));
    }

    // The current partial is read under the read lock, and the lock is released before the tab
    // switch; false switches the tab without a change message.
    int current = 0;
    {
        const ModelReadLock lock(model->mLock);
        current = model->mCurrentPartial;
    }
    partialTabs->setCurrentTabIndex(current, false);

    update();
}

InstComponent::~InstComponent()
{
    // The timer stops first so that no audition tick runs during teardown.
    stopTimer();
    model->mNotify->removeChangeListener(this);

    for (auto* slot : {&biquadWindow, &vcfEnvWindow, &pitchEnvWindow, &ampEnvWindow,
                       &waveShapeWindow, &vcaEnvWindow}) {
        // Each slot is emptied before its window is deleted, so nothing that reaches the slot
        // during the deletion finds the dying window.
        juce::DocumentWindow* window = *slot;
        *slot = nullptr;
        delete window;
    }

    // The panels are not owned by their pages, so each is removed and deleted here, last child
    // first, while the tabs still exist.
    for (int k = 0; k < numPages; ++k) {
        auto* pageComponent = partialTabs->getTabContentComponent(k);
        for (int i = pageComponent->getNumChildComponents(); --i >= 0;) {
            auto* child = pageComponent->getChildComponent(i);
            pageComponent->removeChildComponent(i);
            delete child;
        }
    }

    noteOffGroup.reset();
    instrumentGroup.reset();
    partialTabs.reset();
    nameCaption.reset();
    noteCaption.reset();
    disableToggle.reset();
    truncateToggle.reset();
    stopButton.reset();
    playButton.reset();
    repeatToggle.reset();
    msecCaption.reset();
    loopTimeField.reset();
    nameField.reset();
    noteField.reset();
}

PeriodicPartialComponent* InstComponent::page(int k) const
{
    auto* pageComponent = partialTabs->getTabContentComponent(k);
    if (pageComponent == nullptr || pageComponent->getNumChildComponents() == 0)
        return nullptr;
    // The result is null when the page has no child or its child is not a panel.
    return dynamic_cast<PeriodicPartialComponent*>(pageComponent->getChildComponent(0));
}

void InstComponent::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
}

void InstComponent::update()
{
    juce::String name;
    int note = 0;
    bool disable = false;
    {
        const ModelReadLock lock(model->mLock);
        name = instParam->mName;
        note = instParam->mNoteNum;
        disable = instParam->mNoteOffDisable;
    }
    editor::refreshText(*loopTimeField, juce::String(gLoopTime));
    // dontSendNotification keeps these writes from reaching buttonClicked and writing the model
    // back; truncate is shown as the opposite of disable.
    disableToggle->setToggleState(disable, juce::dontSendNotification);
    truncateToggle->setToggleState(!disable, juce::dontSendNotification);
    repeatToggle->setToggleState(gRepeatSw, juce::dontSendNotification);
    editor::refreshText(*nameField, name);
    editor::refreshText(*noteField, juce::String(note));
}

void InstComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Other change types only refresh the fields.
    if (model->mNotify->getChangeType() == ParamterNotify::chg_kit) {
        int current = 0;
        {
            const ModelReadLock lock(model->mLock);
            current = model->mCurrentPartial;
        }
        // No lock across this: the page coming to the front writes the model.
        partialTabs->setCurrentTabIndex(current, true);
    }
    update();
}

void InstComponent::truncateCandidate()
{
    if (model->mDrum != nullptr)
        model->mDrum->TruncateInst(instIndex);
}

void InstComponent::startVoice()
{
    if (model->mDrum != nullptr)
        model->mDrum->StartVoice(instIndex, kVelocity, false);
}

void InstComponent::timerCallback()
{
    // In repeat mode each tick cuts the sounding voice, starts a fresh one and rearms the timer
    // with the current gLoopTime, so a new field value applies from the next cycle.
    if (gRepeatSw) {
        stopTimer();
        truncateCandidate();
        startVoice();
        startTimer(gLoopTime);
        return;
    }
    // For a single shot, polling stops once the engine reports no voices, and PLAY goes dark
    // without a click message. With no engine the count is 0, so the first tick ends it.
    const int voices = model->mDrum != nullptr ? model->mDrum->GetVoiceCount() : 0;
    if (voices == 0) {
        stopTimer();
        playButton->setToggleState(false, juce::dontSendNotification);
    }
}

void InstComponent::buttonClicked(juce::Button* button)
{
    if (button == disableToggle.get()) {
        const bool on = disableToggle->getToggleState();
        const ModelWriteLock lock(model->mLock);
        instParam->setNoteOffDisable(on);
    } else if (button == stopButton.get()) {
        // STOP acts only in repeat mode; a single shot is left to end on its own, and the poll
        // then resets PLAY.
        if (gRepeatSw) {
            stopTimer();
            truncateCandidate();
            playButton->setToggleState(false, juce::dontSendNotification);
        }
    } else if (button == playButton.get()) {
        // The repeat switch picks the timer period: gLoopTime when repeating, otherwise kPollMs.
        const bool repeat = gRepeatSw;
        startVoice();
        startTimer(repeat ? gLoopTime : kPollMs);
    } else if (button == repeatToggle.get()) {
        // The switch takes effect at the next tick; turning it off mid-loop sends that tick into
        // polling until the voices end.
        gRepeatSw = repeatToggle->getToggleState();
    }
}

void InstComponent::labelTextChanged(juce::Label* label)
{
    const juce::String text = label->getText();
    if (label == loopTimeField.get()) {
        // The new period is used the next time the timer is armed.
        gLoopTime = ParameterDocument::readInt(text);
    } else if (label == nameField.get()) {
        const ModelWriteLock lock(model->mLock);
        instParam->setName(text);
    } else if (label == noteField.get()) {
        const int n = ParameterDocument::readInt(text);
        // Note numbers outside 1..127 are dropped without touching the model.
        if (n >= 1 && n <= 127) {
            const ModelWriteLock lock(model->mLock);
            instParam->setNoteNum(n);
        }
    }
}

void InstComponent::changeInst(int inst)
{
    // update() reloads the fields from the new instrument, and every page that has a panel is
    // rebound too.
    instIndex = inst;
    instParam = model->mInst[inst];
    update();
    for (int k = 0; k < numPages; ++k)
        if (auto* p = page(k))
            p->changeInst(inst);
}

} // namespace korvo::plg
