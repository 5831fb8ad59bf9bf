/*
 * One mixer channel strip bound to one instrument's record: a rotary level knob, a rotary pan
 * knob, a name button and an editable note label. update copies the model into the controls with
 * asynchronous notifications, so each refresh comes back later through sliderValueChanged as an
 * echo. The dragging flag, set between sliderDragStarted and sliderDragEnded, is what tells a
 * user's move from such an echo. During a drag, knob moves go to the model and to the host
 * parameter the editor assigned, inside begin and end change gestures. The strip listens to the
 * model's notifier from construction to destruction and refreshes on every change and every paint.
 */
#include "plugin/editor/mixer/Mixer1Component.h"

#include "plugin/editor/common/TypedText.h"
#include "plugin/processor/ParamString.h"
#include "plugin/processor/ParameterDocument.h"

namespace korvo::plg {

namespace {

// Positions 0..127 index the shared pan names, so 63.9 shows name 63; anything outside that range,
// NaN included, shows two blanks.
juce::String panText(double value)
{
    if (value >= 0.0 && value < 128.0)
        return ParamString::_pan[int(value)];
    return "  ";
}

// Matches typed text against the 128 pan names without regard to case. Text that matches none
// gives 64, the same position a double-click returns the knob to.
double panValue(const juce::String& text)
{
    for (int i = 0; i < 128; ++i)
        if (text.equalsIgnoreCase(ParamString::_pan[i]))
            return i;
    return 64.0;
}

} // namespace

// instParam is taken once here, so the strip stays bound to this channel's instrument record for
// its whole life.
Mixer1Component::Mixer1Component(int channel_, KorvoParameter* model_)
    : channel(channel_), model(model_), instParam(model_->mInst[channel_])
{
    model->mNotify->addChangeListener(this);

    nameButton = std::make_unique<juce::TextButton>();
    addAndMakeVisible(*nameButton);
    nameButton->setColour(juce::TextButton::buttonColourId, juce::Colour(0x664a5f6a));
    nameButton->setColour(juce::TextButton::textColourOffId, juce::Colour(0xff909090));
    nameButton->setBounds(4, 120, 50, 32);

    // Pan spans 0..127 with step 0, so it moves continuously and its text function truncates.
    // Level spans 0..100 in whole steps, and each step is an index into prmKnobToDb.
    panSlider = makeKnob(127.0, 0.0, juce::Colour(0xff8cc6f8), {-2, 58, 60, 60});
    levelSlider = makeKnob(100.0, 1.0, juce::Colour(0xffc84242), {-2, 2, 60, 60});

    noteLabel = std::make_unique<juce::Label>();
    addAndMakeVisible(*noteLabel);
    noteLabel->setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    noteLabel->setJustificationType(juce::Justification::centred);
    noteLabel->setEditable(true, true, true); // losing focus drops the edit
    noteLabel->setColour(juce::Label::textColourId, juce::Colour(0xffa0a0a0));
    noteLabel->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    noteLabel->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    noteLabel->addListener(this);
    noteLabel->setBounds(5, 159, 50, 20);

    setSize(56, 205);

    // The text functions are installed before the first setValue, so the knob's text already uses
    // pan names when it first shows.
    panSlider->textFromValueFunction = panText;
    panSlider->valueFromTextFunction = panValue;
    panSlider->setValue(64.0, juce::sendNotificationAsync);
    panSlider->setDoubleClickReturnValue(true, 64.0);

    update();
}

// The listener comes off first, so no model notification can reach the strip while its controls
// are being reset.
Mixer1Component::~Mixer1Component()
{
    model->mNotify->removeChangeListener(this);
    nameButton.reset();
    panSlider.reset();
    levelSlider.reset();
    noteLabel.reset();
}

std::unique_ptr<juce::Slider> Mixer1Component::makeKnob(double maximum, double step,
                                                        juce::Colour thumb,
                                                        juce::Rectangle<int> bounds)
{
    auto knob = std::make_unique<juce::Slider>();
    addAndMakeVisible(*knob);
    knob->setSliderStyle(juce::Slider::Rotary);
    knob->setRange(0.0, maximum, step);
    knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    knob->setColour(juce::Slider::thumbColourId, thumb);
    knob->addListener(this);
    knob->setBounds(bounds);
    return knob;
}

// Anything at or below -100 dB is position 0 and anything at or above 0 dB is 100. Between them,
// the scan returns the first grid index whose table value is not below db, so a level lying
// between two steps shows the higher step.
int Mixer1Component::levelToPosition(float db)
{
    if (db <= -100.0f)
        return 0;
    if (db >= 0.0f)
        return 100;
    // NaN fails every comparison, so it reaches the final return and gives 100.
    for (int k = 0; k <= 100; ++k)
        if (KorvoParameter::prmKnobToDb[k] >= db)
            return k;
    return 100; // NaN never reaches the model; kept total anyway
}

void Mixer1Component::update()
{
    juce::String name;
    {
        ModelReadLock lock(model->mLock);
        name = instParam->mName;
    }
    nameButton->setButtonText(name);
    // Pan is truncated to a whole position. The asynchronous notification is what later produces
    // the echo handled in sliderValueChanged.
    panSlider->setValue(double(int(instParam->mPan)), juce::sendNotificationAsync);
    levelSlider->setValue(levelToPosition(instParam->mLevel), juce::sendNotificationAsync);
    // This also runs on every repaint, and the label's editor repaints the strip when it opens.
    editor::refreshText(*noteLabel, juce::String(int(instParam->mNoteNum)));
}

void Mixer1Component::paint(juce::Graphics& g)
{
    update();
    g.fillAll(juce::Colour(0xff323e44));
}

void Mixer1Component::changeListenerCallback(juce::ChangeBroadcaster*)
{
    update();
}

// Returns null for any other slider, and also while the editor has not yet assigned the
// parameters.
juce::RangedAudioParameter* Mixer1Component::parameterOf(juce::Slider* slider) const
{
    if (slider == panSlider.get())
        return panParameter;
    if (slider == levelSlider.get())
        return levelParameter;
    return nullptr;
}

// Only the two knobs count as a drag, and a gesture begins only when a host parameter has been
// assigned.
void Mixer1Component::sliderDragStarted(juce::Slider* slider)
{
    if (slider != panSlider.get() && slider != levelSlider.get())
        return;
    dragging = true;
    if (auto* p = parameterOf(slider))
        p->beginChangeGesture();
}

void Mixer1Component::sliderDragEnded(juce::Slider* slider)
{
    if (slider != panSlider.get() && slider != levelSlider.get())
        return;
    dragging = false;
    if (auto* p = parameterOf(slider))
        p->endChangeGesture();
}

void Mixer1Component::sliderValueChanged(juce::Slider* slider)
{
    // Outside a drag this is the late echo of a refresh. By then host automation may have
    // moved the model on, and the knob's older value must not be written back over it: a
    // pan echo writes nothing, a level echo only puts the level the knob still shows onto
    // its grid step.
    const double value = slider->getValue();
    // Host values are normalised to 0..1: pan 64 gives 64/127, about 0.504, and level position 50
    // gives 0.5.
    float hostValue;
    if (slider == panSlider.get()) {
        const int v = int(value);
        if (dragging && v >= 0 && v <= 127 && v != instParam->mPan)
            instParam->setPan(v);
        hostValue = float(value / 127.0);
    } else if (slider == levelSlider.get()) {
        const int p = int(value);
        // A position below 0 becomes -100 dB and one above 100 becomes 0 dB; any other position
        // reads its table entry.
        const float db = p < 0 ? -100.0f : (p > 100 ? 0.0f : KorvoParameter::prmKnobToDb[p]);
        // Outside a drag this is true only when the echo's position equals the model's own level
        // position. Only then may a level be written, which snaps the model onto that grid step.
        const bool showsModel = levelToPosition(instParam->mLevel) == p;
        if (db >= -100.0f && db <= 0.0f && db != instParam->mLevel && (dragging || showsModel))
            instParam->setLevel(db);
        hostValue = float(value / 100.0);
    } else {
        return;
    }
    auto* parameter = parameterOf(slider);
    // The host parameter is written only while dragging: its value is set first, then its
    // listeners get the same normalised value.
    if (parameter != nullptr && dragging) {
        parameter->setValue(hostValue);
        parameter->sendValueChangedMessageToListeners(hostValue);
    }
}

void Mixer1Component::labelTextChanged(juce::Label* label)
{
    if (label != noteLabel.get())
        return;
    // Only notes 1..127 that differ from the stored note are written; other text writes nothing.
    const int n = ParameterDocument::readInt(label->getText());
    if (n >= 1 && n <= 127 && n != instParam->mNoteNum)
        instParam->setNoteNum(n);
}

} // namespace korvo::plg
