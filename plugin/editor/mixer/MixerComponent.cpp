/*
 * Builds the mixer panel on top of MainMenu: for each channel a Mixer1Component strip, a number
 * label, an audition pad and an instrument button, plus captions and the logo. The panel listens
 * to the model's notifier but refreshes its instrument-button names only for kit and instrument
 * changes, since each strip refreshes itself. A pad starts a drum voice directly. An instrument
 * button opens the single instrument window or retargets it; that window clears instWindow through
 * its owner pointer when closed, and the destructor deletes it before resetting the children.
 */
#include "plugin/editor/mixer/MixerComponent.h"

#include "plugin/editor/common/EditorWindow.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/processor/engine/SndDrum.h"

namespace korvo::plg {

namespace {

// The x position and button colour of one audition pad.
struct Pad
{
    int x;
    juce::uint32 colour;
};
constexpr juce::uint32 kAzure = 0xfff0ffff; // juce::Colours::azure
// Four groups of four pads, each group sharing one colour, indexed by channel 0..15.
constexpr Pad kPads[MixerComponent::numChannels] = {
    {16, 0xffdf3939},  {77, 0xffdf3939},  {139, 0xffdf3939}, {203, 0xffdf3939},
    {267, 0xffdf8e39}, {331, 0xffdf8e39}, {393, 0xffdf8e39}, {458, 0xffdf8e39},
    {522, 0xffdfd639}, {586, 0xffdfd639}, {651, 0xffdfd639}, {715, 0xffdfd639},
    {779, kAzure},     {843, kAzure},     {906, kAzure},     {970, kAzure}};

} // namespace

// The owner's slot is cleared before the window deletes itself; nothing may touch the window's
// members after the delete.
void MixerComponent::BasicWindow::closeButtonPressed()
{
    if (owner != nullptr)
        owner->instWindow = nullptr;
    delete this;
}

// A caption that cannot be edited, made visible at once; the caller sets its bounds.
std::unique_ptr<juce::Label> MixerComponent::makeLabel(const juce::String& text, float height,
                                                       juce::Justification justification)
{
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    addAndMakeVisible(*label);
    label->setFont(juce::Font(height, juce::Font::plain).withTypefaceStyle("Regular"));
    label->setJustificationType(justification);
    label->setEditable(false, false, false);
    label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    return label;
}

MixerComponent::MixerComponent(KorvoParameter* model_) : MainMenu(model_), model(model_)
{
    model->mNotify->addChangeListener(this);

    // Channel k's strip sits at x = 8 + 64k, so channel 3 is at 200; its label shows k + 1.
    for (int k = 0; k < numChannels; ++k) {
        auto& strip = strips[size_t(k)];
        strip = std::make_unique<Mixer1Component>(k, model);
        addAndMakeVisible(*strip);
        strip->setBounds(8 + 64 * k, 83, 60, 180);

        auto& label = channelLabels[size_t(k)];
        label = makeLabel(juce::String(k + 1), 15.0f, juce::Justification::centred);
        label->setBounds(8 + 64 * k, 59, 64, 24);

        auto& pad = auditionPads[size_t(k)];
        pad = std::make_unique<juce::TextButton>();
        addAndMakeVisible(*pad);
        pad->addListener(this);
        pad->setColour(juce::TextButton::buttonColourId, juce::Colour(kPads[k].colour));
        pad->setBounds(kPads[k].x, 270, 50, 64);
    }

    // Instrument buttons sit at x = 12 + 64k, inside the strips' area, and are added after the
    // strips.
    for (int k = 0; k < numChannels; ++k) {
        auto& button = instButtons[size_t(k)];
        button = std::make_unique<juce::TextButton>();
        addAndMakeVisible(*button);
        button->addListener(this);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff4a5f6a));
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xff909090));
        button->setBounds(12 + 64 * k, 203, 50, 32);
    }

    const auto captionJustification = juce::Justification::centredLeft;
    levelCaption = makeLabel(juce::translate("LEVEL"), 10.0f, captionJustification);
    levelCaption->setBounds(1026, 97, 36, 24);
    panCaption = makeLabel(juce::translate("PAN"), 10.0f, captionJustification);
    panCaption->setBounds(1026, 152, 36, 24);
    instCaption = makeLabel(juce::translate("Inst"), 10.0f, captionJustification);
    instCaption->setBounds(1026, 208, 36, 24);
    noteNoCaption = makeLabel(juce::translate("Note No."), 10.0f, captionJustification);
    noteNoCaption->setBounds(1026, 237, 36, 24);

    // The logo is decoded from the embedded PNG through the image cache; paint draws it only if
    // decoding produced a valid image.
    logo = juce::ImageCache::getFromMemory(resource_MixerComponent_korvo_png,
                                           resource_MixerComponent_korvo_pngSize);

    // The menu bar and its commands and keys were set up by MainMenu. A click into the
    // panel gives it the keyboard focus, so the command keys reach the key mappings.
    setWantsKeyboardFocus(true);

    // Pads fire on mouse down rather than on release.
    for (auto& pad : auditionPads)
        pad->setTriggeredOnMouseDown(true);

    // update fills the instrument-button names once the buttons exist.
    setSize(kWidth, kHeight);
    update();
}

MixerComponent::~MixerComponent()
{
    // The instrument window takes its content and the graph windows with it.
    delete instWindow;
    instWindow = nullptr;
    for (int k = 0; k < numChannels; ++k) {
        strips[size_t(k)].reset();
        channelLabels[size_t(k)].reset();
        auditionPads[size_t(k)].reset();
    }
    for (auto& button : instButtons)
        button.reset();
    levelCaption.reset();
    panCaption.reset();
    instCaption.reset();
    noteNoCaption.reset();
    // The panel's listener is removed last; each strip removed its own listener when it was reset
    // above.
    model->mNotify->removeChangeListener(this);
    logo = juce::Image();
}

// A name longer than four characters gets a blank after the fourth, so "SNARE01" becomes "SNAR
// E01"; names of four characters or fewer are returned unchanged.
juce::String MixerComponent::buttonText(const juce::String& name)
{
    if (name.length() > 4)
        return name.substring(0, 4) + " " + name.substring(4);
    return name;
}

void MixerComponent::update()
{
    for (int k = 0; k < numChannels; ++k) {
        juce::String name;
        {
            // Only the name is read under the lock; the button is set after the lock is released.
            ModelReadLock lock(model->mLock);
            name = model->mInst[k]->mName;
        }
        instButtons[size_t(k)]->setButtonText(buttonText(name));
    }
}

void MixerComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Any other change type leaves the button names as they are.
    const auto code = model->mNotify->getChangeType();
    if (code == ParamterNotify::chg_kit || code == ParamterNotify::chg_inst)
        update();
}

void MixerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff313131));
    // The logo's full image is scaled into a 220 x 37 area at (8, 28).
    if (logo.isValid()) {
        g.setColour(juce::Colours::black);
        g.drawImage(logo, 8, 28, 220, 37, 0, 0, logo.getWidth(), logo.getHeight());
    }
}

void MixerComponent::resized()
{
    MainMenu::resized();
}

// Pads and buttons are found by pointer identity. Pad k starts voice k at kPadVelocity, but only
// when a drum engine exists.
void MixerComponent::buttonClicked(juce::Button* button)
{
    for (int k = 0; k < numChannels; ++k) {
        if (button == auditionPads[size_t(k)].get()) {
            if (model->mDrum != nullptr)
                model->mDrum->StartVoice(k, kPadVelocity, false);
            return;
        }
        if (button == instButtons[size_t(k)].get()) {
            pushInstButton(k);
            return;
        }
    }
}

// The title is 1-based: instrument 0 gives "Instrument [1]".
void MixerComponent::pushInstButton(int inst)
{
    const auto title = juce::String::formatted("Instrument [%d]", inst + 1);
    // An open window is reused: it is retitled and brought forward. Its content is switched to the
    // new instrument only if it is an InstComponent.
    if (instWindow != nullptr) {
        instWindow->setName(title);
        if (auto* content = dynamic_cast<InstComponent*>(instWindow->getContentComponent()))
            content->changeInst(inst);
        instWindow->toFront(true);
        return;
    }
    // The window is held only as a raw pointer; it deletes itself on close, or the panel's
    // destructor deletes it.
    auto* window =
        new BasicWindow(title, juce::Colour(0xff0e345a), juce::DocumentWindow::closeButton, false);
    // Setting owner lets closeButtonPressed clear instWindow.
    window->owner = this;
    instWindow = window;
    showCentred(*window, new InstComponent(inst, model), kInstWindowWidth, kInstWindowHeight);
}

} // namespace korvo::plg
