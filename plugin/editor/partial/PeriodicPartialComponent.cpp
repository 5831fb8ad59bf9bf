/*
 * One partial's page of the instrument editor: oscillator, two biquad stages, low-pass filter, amp
 * modulation, metallic set, an eight-strip partial mixer, and title buttons that open graph-editor
 * windows whose pointers live in the owning InstComponent. Construction runs in a fixed order:
 * records, listener, children, size (which triggers layout), looks, texts, then update. update
 * copies the model into a snapshot under the read lock and sets controls without notification.
 * Edits from sliders, buttons and combos are range-checked and written under the write lock. Only
 * the page whose partial is current refreshes; broughtToFront makes it current and retargets the
 * open graph windows.
 */
#include "plugin/editor/partial/PeriodicPartialComponent.h"

#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/common/EditorWindow.h"
#include "plugin/editor/common/GraphCoordinates.h"
#include "plugin/editor/common/TypedText.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/editor/partial/PartialTexts.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"

namespace korvo::plg {

// A reference bound to partial::kOscTexts, so both names read the same eight strings.
const char* const (&PeriodicPartialComponent::_osc)[8] = partial::kOscTexts;

namespace {

using editor::truncCoord;
using juce::Justification;

constexpr juce::uint32 kText = 0xff909090u;
constexpr juce::uint32 kFrame = 0xff4a5f6au;
constexpr juce::uint32 kBackground = 0xff323e44u;

// Replaces whatever the slot held, which destroys it, then adds the new child visible to the
// parent. Because of that, a child made later stacks above the ones made before it.
template <typename T, typename... Args>
T& create(juce::Component& parent, std::unique_ptr<T>& slot, Args&&... args)
{
    slot = std::make_unique<T>(std::forward<Args>(args)...);
    parent.addAndMakeVisible(*slot);
    return *slot;
}

// Colours of a slider family; 0 leaves the look-and-feel's own.
struct SliderColours
{
    // Because zero means "skip", fully transparent black can never be set through these tables.
    juce::uint32 thumb, track, fill, outline;
};
constexpr SliderColours kOscKnob{0xffadad74u, 0xff000000u, 0xff546b75u, 0};
constexpr SliderColours kWaveKnob{0xffadad74u, 0, 0xff263238u, 0xff263238u};
constexpr SliderColours kBiquadKnob{0, 0, 0xff546b75u, 0};
constexpr SliderColours kVcfKnob{0xff42c889u, 0xff000000u, 0xff546b75u, 0};
constexpr SliderColours kAmpModKnob{0xff8a42c8u, 0, 0xff546b75u, 0};
constexpr SliderColours kMetalKnob{0xff722f3du, 0, 0xff546b75u, 0xff263238u};
constexpr SliderColours kPanKnob{0xff8cc6f8u, 0, 0xff263238u, 0};
constexpr SliderColours kLevelFader{0xffc86c42u, 0xff546b75u, 0xff546b75u, 0};

// Text-box text and outline are always set; each of the other four colours is applied only when
// its entry is nonzero.
void colourSlider(juce::Slider& s, const SliderColours& c)
{
    s.setColour(juce::Slider::textBoxTextColourId, juce::Colour(kText));
    s.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(kFrame));
    const std::pair<int, juce::uint32> ids[] = {
        {juce::Slider::thumbColourId, c.thumb},
        {juce::Slider::trackColourId, c.track},
        {juce::Slider::rotarySliderFillColourId, c.fill},
        {juce::Slider::rotarySliderOutlineColourId, c.outline}};
    for (const auto& [id, argb] : ids)
        if (argb != 0)
            s.setColour(id, juce::Colour(argb));
}

juce::Font captionFont()
{
    return juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular");
}

// The x of strip k's fader and solo button, the x of its pan knob and its fader's width.
int stripX(int k)
{
    // Strip 0 sits at 570 and the rest are 48 pixels apart from 568: strip 1 at 616, strip 7 at
    // 904.
    return k == 0 ? 570 : 568 + 48 * k;
}
// Both tables are indexed by strip 0..7 and read only in resized.
constexpr int kPanX[8] = {564, 610, 661, 707, 755, 802, 851, 899};
constexpr int kFaderW[8] = {38, 41, 41, 39, 37, 37, 37, 37};

} // namespace

PeriodicPartialComponent::PeriodicPartialComponent(int inst, int partial, KorvoParameter* param,
                                                   InstComponent* owner)
    : mInstIndex(juce::jlimit(0, KorvoParameter::numInsts - 1, inst)), mPartialIndex(partial),
      mParam(param), mInstParam(nullptr), mPartialParam(nullptr), mOwner(nullptr)
{
    // 1-2. Records, notifier and host.
    takeRecords();
    mInstParam->mNotify->addChangeListener(this);
    // mOwner is set only here, after the records and listener. openWindow, retargetWindows and
    // closeWindows do nothing while it is null.
    mOwner = owner;
    // 3. The children, each visible and added as it is made.
    createChildren();
    // 4. The size, which lays the children out.
    setSize(960, 550);
    // 5. Combo colours, looks, the solo and mute buttons' toggling.
    applyColoursAndLooks();
    // 6. Texts of the knobs and faders.
    installTexts();
    // 7. Only the current partial's page fills its controls now.
    update();
}

// The listener comes off before any child is destroyed.
PeriodicPartialComponent::~PeriodicPartialComponent()
{
    mInstParam->mNotify->removeChangeListener(this);
// The child-list macro expands here to one reset per child it lists.
#define KORVO_DELETE_CHILD(Type, name) name.reset();
    KORVO_PARTIAL_PAGE_CHILDREN(KORVO_DELETE_CHILD)
#undef KORVO_DELETE_CHILD
}

// Both pointers are picked under the read lock. A partial index outside 0..numPartials-1 yields
// null, and then update and the slider, button and combo handlers all return at once.
void PeriodicPartialComponent::takeRecords()
{
    const ModelReadLock lock(mParam->mLock);
    mInstParam = mParam->mInst[mInstIndex];
    mPartialParam = (mPartialIndex >= 0 && mPartialIndex < ParameterInst::numPartials)
                        ? mInstParam->mPartial[mPartialIndex]
                        : nullptr;
}

// Each helper below creates, colours and wires one kind of child. The order of the calls is the
// order the children are added, and so their stacking.
void PeriodicPartialComponent::createChildren()
{
    auto& self = *this;
    // Sections: title, title position, and the bounds of those laid out once.
    const auto group = [&](std::unique_ptr<juce::GroupComponent>& slot, const char* title,
                           Justification where, juce::Rectangle<int> once = {}) {
        auto& g = create(self, slot, juce::String(), juce::translate(title));
        g.setTextLabelPosition(where);
        g.setColour(juce::GroupComponent::outlineColourId, juce::Colour(kFrame));
        g.setColour(juce::GroupComponent::textColourId, juce::Colour(kText));
        // Only a nonempty rectangle is applied. The groups made without one (VCF Env, RESO,
        // Cutoff, E.Dep, V.Dep) get their bounds in resized.
        if (!once.isEmpty())
            g.setBounds(once);
    };
    // The style's default value box is replaced by one boxW wide and 16 high; every knob made here
    // reports through sliderValueChanged.
    const auto knob = [&](std::unique_ptr<juce::Slider>& slot, double lo, double hi, double step,
                          int boxW, const SliderColours& colours) {
        auto& s = create(self, slot, juce::Slider::Rotary, juce::Slider::TextBoxBelow);
        s.setRange(lo, hi, step);
        s.setTextBoxStyle(juce::Slider::TextBoxBelow, false, boxW, 16);
        colourSlider(s, colours);
        s.addListener(this);
    };
    const auto label = [&](std::unique_ptr<juce::Label>& slot, const juce::String& text,
                           Justification just) {
        auto& l = create(self, slot, juce::String(), juce::translate(text));
        l.setFont(captionFont());
        l.setJustificationType(just);
        l.setEditable(false, false, false);
        l.setColour(juce::Label::textColourId, juce::Colour(kText));
    };
    const auto thru = [&](std::unique_ptr<juce::ToggleButton>& slot) {
        auto& b = create(self, slot, juce::translate("THRU"));
        b.setColour(juce::ToggleButton::textColourId, juce::Colour(kText));
        b.addListener(this);
    };
    // Item IDs start at 1, since 0 means no selection. The 0-based item index used by update and
    // comboBoxChanged therefore equals the model's value: LPF is 0 and LSV is 6.
    const auto combo = [&](std::unique_ptr<juce::ComboBox>& slot,
                           std::initializer_list<const char*> items, const char* none) {
        auto& c = create(self, slot, juce::String());
        c.setEditableText(false);
        c.setJustificationType(Justification::centred);
        c.setTextWhenNothingSelected(juce::translate(none));
        c.setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));
        int id = 1;
        for (const char* item : items)
            c.addItem(juce::translate(item), id++);
        c.addListener(this);
    };
    // Title buttons carry no text and are listened to only so they can open the graph windows.
    const auto titleButton = [&](std::unique_ptr<juce::TextButton>& slot) {
        auto& b = create(self, slot, juce::String());
        b.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00a45c94u));
        b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x18181f22u));
        b.addListener(this);
    };
    // Each table gets the instrument, partial and model, plus the envelope kind when one is given;
    // the wave-shape table gets none.
    const auto table = [&](auto& slot, auto... type) {
        create(self, slot, mInstIndex, mPartialIndex, mParam, type...);
    };
    // The partial strips.
    std::unique_ptr<juce::Slider>* const pans[8] = {
        &partial1PanSlider, &partial2PanSlider, &partial3PanSlider, &partial4PanSlider,
        &partial5PanSlider, &partial6PanSlider, &partial7PanSlider, &partial8PanSlider};
    // Pointers to the slot members let the strip helpers and the caching loop at the end address
    // strips by number.
    std::unique_ptr<juce::Slider>* const levels[8] = {
        &partial1LevelSlider, &partial2LevelSlider, &partial3LevelSlider, &partial4LevelSlider,
        &partial5LevelSlider, &partial6LevelSlider, &partial7LevelSlider, &partial8LevelSlider};
    std::unique_ptr<juce::Label>* const labels[8] = {&partial1Label, &partial2Label, &partial3Label,
                                                     &partial4Label, &partial5Label, &partial6Label,
                                                     &partial7Label, &partial8Label};
    std::unique_ptr<juce::TextButton>* const solos[8] = {
        &partial1SoloButton, &partial2SoloButton, &partial3SoloButton, &partial4SoloButton,
        &partial5SoloButton, &partial6SoloButton, &partial7SoloButton, &partial8SoloButton};
    std::unique_ptr<juce::TextButton>* const mutes[8] = {
        &partial1MuteButton, &partial2MuteButton, &partial3MuteButton, &partial4MuteButton,
        &partial5MuteButton, &partial6MuteButton, &partial7MuteButton, &partial8MuteButton};
    // Pan knobs have no value box and move in whole steps over 0..127.
    const auto panKnob = [&](int k) {
        auto& s = create(self, *pans[k], juce::Slider::Rotary, juce::Slider::NoTextBox);
        s.setRange(0, 127, 1);
        colourSlider(s, kPanKnob);
        s.addListener(this);
    };
    const auto fader = [&](int k) {
        auto& s =
            create(self, *levels[k], juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
        s.setRange(0, 100, 1);
        s.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 40, 16);
        colourSlider(s, kLevelFader);
        s.addListener(this);
    };
    const auto stripLabel = [&](int k) {
        label(*labels[k], "P" + juce::String(k + 1), Justification::centredLeft);
    };
    const auto stripButton = [&](std::unique_ptr<juce::TextButton>& slot, const char* text,
                                 juce::Colour on) {
        auto& b = create(self, slot, juce::translate(text));
        b.setColour(juce::TextButton::buttonColourId, juce::Colour(kFrame));
        b.setColour(juce::TextButton::buttonOnColourId, on);
        b.setColour(juce::TextButton::textColourOffId, juce::Colour(kText));
        b.setColour(juce::TextButton::textColourOnId, juce::Colour(kText));
        b.addListener(this);
    };
    const auto soloButton = [&](int k) { stripButton(*solos[k], "S", juce::Colour(0xffc17979u)); };
    const auto muteButton = [&](int k) {
        stripButton(*mutes[k], "M", juce::Colours::cornflowerblue);
    };
    // Seven types, so comboBoxChanged accepts indexes 0..6 for both stages.
    const std::initializer_list<const char*> types = {"LPF", "HPF", "NOTCH", "BPF",
                                                      "PKG", "HSV", "LSV"};

    group(biquad1Group, "Biquad1", Justification::left, {323, 4, 230, 132});
    knob(biquad1LevelSlider, 0, 100, 1, 40, kBiquadKnob);
    knob(waveSlider, 0, 7, 1, 40, kWaveKnob);
    group(partialPanLevelGroup, "PARTIAL PAN & LEVEL", Justification::left, {560, 331, 392, 202});
    panKnob(0);
    group(ampModGroup, "AmpMod", Justification::left, {560, 186, 149, 144});
    group(oscillatorGroup, "Oscillator", Justification::centredLeft, {7, 4, 316, 529});
    group(waveGroup, "WAVE", Justification::centred, {16, 24, 67, 94});
    group(waveShapingGroup, "Wave Shaping", Justification::left, {323, 317, 232, 216});
    group(pitchEnvGroup, "Pitch Env", Justification::centredLeft, {88, 19, 230, 190});
    group(aeDepGroup, "AE DEP", Justification::centred, {16, 433, 71, 94});
    group(dutyGroup, "DUTY", Justification::centred, {16, 227, 71, 94});
    thru(waveShapeThruButton);
    knob(dutySlider, 0, 1, 0.01, 40, kOscKnob);
    group(detunGroup, "DETUN", Justification::centred, {16, 328, 71, 94});
    knob(detuneSlider, -100, 100, 1, 40, kOscKnob);
    group(ampEnvGroup, "AMP ENV", Justification::centredLeft, {88, 216, 230, 190});
    knob(aedepthSlider, 0, 1, 0.01, 40, kOscKnob);
    group(noteGroup, "NOTE#", Justification::centred, {16, 129, 71, 94});
    knob(keySlider, 1, 127, 1, 40, kOscKnob);
    knob(biquad1FreqSlider, 0, 400, 1, 46, kBiquadKnob);
    group(vcaEnvGroup, "VCA Env", Justification::left, {712, 186, 240, 144});
    group(vcfGroup, "VCF", Justification::left, {560, 4, 392, 180});
    group(vcfEnvGroup, "VCF Env", Justification::left);
    label(biquad1FreqLabel, "FREQ", Justification::centred);
    knob(biquad1QSlider, 0, 101, 1, 46, kBiquadKnob);
    label(biquad1QLabel, "Q", Justification::centred);
    knob(biquad1GainSlider, -20, 20, 0.4, 46, kBiquadKnob);
    label(biquad1GainLabel, "GAIN", Justification::centred);
    combo(biquad1TypeCombo, types, "NOTCH");
    group(biquad2Group, "Biquad2", Justification::left, {323, 179, 230, 134});
    knob(biquad2FreqSlider, 0, 400, 1, 46, kBiquadKnob);
    label(biquad2FreqLabel, "FREQ", Justification::centred);
    knob(biquad2QSlider, 0, 101, 1, 46, kBiquadKnob);
    label(biquad2QLabel, "Q", Justification::centred);
    knob(biquad2GainSlider, -20, 20, 0.4, 46, kBiquadKnob);
    label(biquad2GainLabel, "GAIN", Justification::centred);
    combo(biquad2TypeCombo, types, "BRF");
    label(biquad1LevelLabel, "LEVEL", Justification::centred);
    thru(biquad1ThruButton);
    // Set without notification, so nothing is written; this state holds only until update shows
    // the model's own.
    biquad1ThruButton->setToggleState(true, juce::dontSendNotification);
    knob(biquad2LevelSlider, 0, 100, 1, 40, kBiquadKnob);
    label(biquad2LevelLabel, "LEVEL", Justification::centred);
    thru(biquad2ThruButton);
    biquad2ThruButton->setToggleState(true, juce::dontSendNotification);
    // Index 0 is parallel and index 1 is series; update disables both stage levels on 1.
    combo(biquadConnectCombo, {"PARALLEL", "SERIES"}, "PARALLEL");
    biquadConnectCombo->addSeparator();
    biquadConnectCombo->setBounds(382, 141, 112, 32);
    group(resoGroup, "RESO", Justification::centred);
    knob(resoSlider, 0, 10, 0.1, 40, kVcfKnob);
    group(cutoffGroup, "Cutoff", Justification::centred);
    knob(cutoffSlider, 0, 200, 1, 40, kVcfKnob);
    group(eDepGroup, "E.Dep", Justification::centred);
    knob(vcfEnvDepthSlider, 0, 1, 0.01, 40, kVcfKnob);
    // The faders and labels of strips 1-5 are made here; strips 6-8 get all their parts further
    // down, after the tables.
    for (int k = 0; k < 5; ++k) {
        fader(k);
        stripLabel(k);
    }
    // Solo and mute of strips 1 to 5; those of strips 3 and 4 are made S3, M4, S4, M3.
    soloButton(0);
    muteButton(0);
    soloButton(1);
    muteButton(1);
    soloButton(2);
    muteButton(3);
    soloButton(3);
    muteButton(2);
    soloButton(4);
    muteButton(4);
    knob(ampModOffsetSlider, 0, 1, 0.01, 40, kAmpModKnob);
    label(offsetLabel, "OFFSET", Justification::centred);
    // "---" is index 0 and P2..P8 follow, so index k names partial k + 1. The eight items match
    // the 0..7 check in comboBoxChanged.
    combo(ampModSourceCombo, {"---", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}, "---");
    label(p1xLabel, "P1 X", Justification::centredLeft);
    for (auto* b : {&pitchEnvButton, &ampEnvButton, &waveShapeButton, &biquad1Button,
                    &biquad2Button, &vcfEnvButton, &vcaEnvButton})
        titleButton(*b);
    thru(vcfThruButton);
    // Each envelope table is told which envelope kind of the partial it edits.
    table(pitchEnvTable, ParamEnvelope::env_pitch);
    table(ampEnvTable, ParamEnvelope::env_osc_amp);
    table(waveShapeTable);
    table(vcfEnvTable, ParamEnvelope::env_vcf);
    table(vcaEnvTable, ParamEnvelope::env_vca);
    for (int k = 5; k < 8; ++k) {
        fader(k);
        stripLabel(k);
        soloButton(k);
        muteButton(k);
    }
    group(vDepGroup, "V.Dep", Justification::centred);
    knob(vcfVeloDepthSlider, 0, 1, 0.01, 40, kVcfKnob);
    group(metallicGroup, "METALLIC", Justification::centredLeft, {88, 415, 230, 112});
    knob(metalFreqLowSlider, 1, 2000, 1, 40, kMetalKnob);
    label(freqLLabel, "Freq L", Justification::centred);
    label(freqHLabel, "Freq H", Justification::centred);
    label(dutyLabel, "Duty", Justification::centred);
    label(nLabel, "N", Justification::centred);
    knob(metalFreqHighSlider, 1, 2000, 1, 40, kMetalKnob);
    knob(metalDutySlider, 0, 1, 0.01, 40, kMetalKnob);
    knob(metalNSlider, 1, 12, 1, 40, kMetalKnob);
    for (int k = 1; k < 8; ++k)
        panKnob(k);

    // These are raw pointers cached for loops; the unique_ptr slots still own the controls.
    for (int k = 0; k < 8; ++k) {
        panSliders[k] = pans[k]->get();
        levelSliders[k] = levels[k]->get();
        soloButtons[k] = solos[k]->get();
        muteButtons[k] = mutes[k]->get();
    }
}

void PeriodicPartialComponent::applyColoursAndLooks()
{
    for (auto* c : {biquad1TypeCombo.get(), biquad2TypeCombo.get(), biquadConnectCombo.get(),
                    ampModSourceCombo.get()}) {
        c->setColour(juce::ComboBox::textColourId, juce::Colour(kText));
        c->setColour(juce::ComboBox::outlineColourId, juce::Colour(kFrame));
        c->setColour(juce::ComboBox::arrowColourId, juce::Colour(kFrame));
        c->setColour(juce::ComboBox::backgroundColourId, juce::Colour(kBackground));
    }
    // Every rotary knob except the wave knob gets the thin-arc look; the pan knobs get it just
    // below.
    for (auto* s : {keySlider.get(),          dutySlider.get(),         detuneSlider.get(),
                    aedepthSlider.get(),      biquad1FreqSlider.get(),  biquad1QSlider.get(),
                    biquad1GainSlider.get(),  biquad1LevelSlider.get(), biquad2FreqSlider.get(),
                    biquad2QSlider.get(),     biquad2GainSlider.get(),  biquad2LevelSlider.get(),
                    cutoffSlider.get(),       resoSlider.get(),         vcfEnvDepthSlider.get(),
                    ampModOffsetSlider.get(), metalFreqLowSlider.get(), metalFreqHighSlider.get(),
                    metalDutySlider.get(),    metalNSlider.get()})
        s->setLookAndFeel(&customLookAndFeel1);
    for (auto* s : panSliders)
        s->setLookAndFeel(&customLookAndFeel1);
    for (int k = 0; k < 8; ++k)
        for (auto* b : {soloButtons[k], muteButtons[k]}) {
            b->setLookAndFeel(&otherLookAndFeel);
            // Because a click toggles the state, buttonClicked already reads the new state: a
            // click on an unlit S reads true and stores solo 1.
            b->setClickingTogglesState(true);
            b->setToggleState(false, juce::dontSendNotification);
        }
    for (auto* b :
         {pitchEnvButton.get(), ampEnvButton.get(), waveShapeButton.get(), biquad1Button.get(),
          biquad2Button.get(), vcfEnvButton.get(), vcaEnvButton.get()})
        b->setLookAndFeel(&otherLookAndFeel2);
    // The default switch leaves too little of the biquads' narrow boxes for the caption.
    for (auto* b : {waveShapeThruButton.get(), biquad1ThruButton.get(), biquad2ThruButton.get(),
                    vcfThruButton.get()})
        b->setLookAndFeel(&thruLookAndFeel);
}

// updateText redraws the value box with the new function at once, instead of waiting for the next
// value change.
void PeriodicPartialComponent::installTexts()
{
    const auto install = [](juce::Slider& s, juce::String (*text)(double),
                            double (*value)(const juce::String&)) {
        s.textFromValueFunction = text;
        s.valueFromTextFunction = value;
        s.updateText();
    };
    install(*waveSlider, partial::waveformText, partial::waveformValue);
    for (auto* s : panSliders)
        install(*s, partial::panText, partial::panValue);
    // Partial faders and the biquad stage levels share the BiquadDraw level texts over the same
    // 0..100 positions.
    for (auto* s : levelSliders)
        install(*s, BiquadDraw::levelText, BiquadDraw::levelValue);
    for (auto* s : {biquad1LevelSlider.get(), biquad2LevelSlider.get()})
        install(*s, BiquadDraw::levelText, BiquadDraw::levelValue);
    for (auto* s : {biquad1FreqSlider.get(), biquad2FreqSlider.get()})
        install(*s, BiquadDraw::freqText, BiquadDraw::freqValue);
    for (auto* s : {biquad1QSlider.get(), biquad2QSlider.get()})
        install(*s, BiquadDraw::qualText, BiquadDraw::qualValue);
    install(*cutoffSlider, partial::cutoffText, partial::cutoffValue);
}

void PeriodicPartialComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

// Fixed layout. setSize in the constructor calls this, so setSize has to come after
// createChildren: every child is dereferenced here.
void PeriodicPartialComponent::resized()
{
    cutoffGroup->setBounds(568, 18, 67, 80);
    resoGroup->setBounds(639, 18, 67, 80);
    eDepGroup->setBounds(567, 99, 67, 80);
    vDepGroup->setBounds(639, 99, 67, 80);
    vcfEnvGroup->setBounds(712, 40, 236, 138);

    waveSlider->setBounds(25, 33, 48, 64);
    keySlider->setBounds(25, 138, 48, 64);
    dutySlider->setBounds(25, 236, 48, 64);
    detuneSlider->setBounds(25, 337, 48, 64);
    aedepthSlider->setBounds(25, 451, 48, 64);
    biquad1FreqSlider->setBounds(329, 62, 48, 64);
    biquad1QSlider->setBounds(379, 62, 48, 64);
    biquad1GainSlider->setBounds(435, 62, 48, 64);
    biquad1LevelSlider->setBounds(491, 62, 48, 64);
    biquad2FreqSlider->setBounds(328, 235, 48, 64);
    biquad2QSlider->setBounds(379, 235, 48, 64);
    biquad2GainSlider->setBounds(435, 235, 48, 64);
    biquad2LevelSlider->setBounds(491, 235, 48, 64);
    cutoffSlider->setBounds(577, 27, 48, 64);
    resoSlider->setBounds(648, 28, 48, 64);
    vcfEnvDepthSlider->setBounds(576, 108, 48, 64);
    vcfVeloDepthSlider->setBounds(648, 108, 48, 64);
    ampModOffsetSlider->setBounds(570, 230, 48, 64);
    metalFreqLowSlider->setBounds(98, 447, 48, 64);
    metalFreqHighSlider->setBounds(152, 447, 48, 64);
    metalDutySlider->setBounds(203, 447, 48, 64);
    metalNSlider->setBounds(256, 447, 48, 64);

    biquad1FreqLabel->setBounds(330, 46, 50, 24);
    biquad1QLabel->setBounds(378, 46, 50, 24);
    biquad1GainLabel->setBounds(435, 46, 50, 24);
    biquad1LevelLabel->setBounds(491, 46, 50, 24);
    biquad2FreqLabel->setBounds(328, 219, 50, 24);
    biquad2QLabel->setBounds(379, 219, 50, 24);
    biquad2GainLabel->setBounds(434, 219, 50, 24);
    biquad2LevelLabel->setBounds(490, 219, 50, 24);
    offsetLabel->setBounds(572, 214, 50, 24);
    p1xLabel->setBounds(643, 220, 40, 24);
    freqLLabel->setBounds(98, 431, 48, 24);
    freqHLabel->setBounds(150, 431, 56, 24);
    dutyLabel->setBounds(204, 431, 48, 24);
    nLabel->setBounds(256, 431, 48, 24);

    waveShapeThruButton->setBounds(339, 336, 80, 24);
    biquad1ThruButton->setBounds(423, 22, 52, 24);
    biquad2ThruButton->setBounds(423, 197, 52, 24);
    vcfThruButton->setBounds(710, 16, 72, 24);
    pitchEnvButton->setBounds(100, 18, 64, 16);
    ampEnvButton->setBounds(100, 215, 64, 16);
    waveShapeButton->setBounds(335, 316, 94, 16);
    biquad1Button->setBounds(335, 4, 60, 16);
    biquad2Button->setBounds(335, 179, 60, 16);
    vcfEnvButton->setBounds(724, 39, 58, 17);
    vcaEnvButton->setBounds(724, 184, 60, 17);

    biquad1TypeCombo->setBounds(334, 23, 74, 23);
    biquad2TypeCombo->setBounds(334, 198, 74, 21);
    ampModSourceCombo->setBounds(636, 244, 57, 24);

    pitchEnvTable->setBounds(96, 39, 215, 160);
    ampEnvTable->setBounds(96, 236, 215, 160);
    waveShapeTable->setBounds(331, 367, 217, 156);
    vcfEnvTable->setBounds(720, 60, 221, 108);
    vcaEnvTable->setBounds(720, 206, 225, 114);

    juce::Label* const labels[8] = {partial1Label.get(), partial2Label.get(), partial3Label.get(),
                                    partial4Label.get(), partial5Label.get(), partial6Label.get(),
                                    partial7Label.get(), partial8Label.get()};
    // For strip 2: x = 664, its label at 669, solo at 664, mute at 685 and the pan knob at 661.
    for (int k = 0; k < 8; ++k) {
        const int x = stripX(k);
        panSliders[k]->setBounds(kPanX[k], 356, 48, 48);
        levelSliders[k]->setBounds(x, 394, kFaderW[k], 114);
        labels[k]->setBounds(x + 5, 340, 24, 24);
        soloButtons[k]->setBounds(x, 510, 18, 16);
        muteButtons[k]->setBounds(x + 21, 510, 18, 16);
    }
}

namespace {

// What the page shows of the model, read in one go under the lock.
struct StageValues
{
    // One biquad stage's stored values.
    int type;
    bool thru;
    float freq, qual, gain, level;
};

// A copy of every value the page shows. It is filled under the read lock so the controls can be
// set after the lock is released.
struct ShownValues
{
    int type, key;
    float duty, detune, aeDepth;
    bool waveShapeThru;
    int connect;
    StageValues stage[2];
    bool vcfThru;
    float cutoff, reso, envDepth, veloDepth;
    float ampModOffset;
    int ampModDest;
    float metalLow, metalHigh, metalDuty;
    int metalNum;
    float level[8];
    int pan[8];
    bool muteLit[8], soloLit[8];
};

// One model write under the model lock.
template <typename Store> void writeLocked(KorvoParameter& model, Store&& store)
{
    // The write lock is held only while store runs and is released on return.
    const ModelWriteLock lock(model.mLock);
    store();
}

StageValues stageValues(const ParameterBiquad& b)
{
    return {b.mType, b.mThru, b.mFreq, b.mQual, b.mGain, b.mLevel};
}

} // namespace

// Touches no control unless this page's partial exists and is the model's current partial, so
// hidden pages keep what they showed until broughtToFront.
void PeriodicPartialComponent::update()
{
    ShownValues m;
    {
        const ModelReadLock lock(mParam->mLock);
        if (mPartialParam == nullptr || mPartialIndex != mParam->mCurrentPartial)
            return;
        const ParameterPartial& p = *mPartialParam;
        const ParameterOsc& osc = *p.mOsc;
        m.type = osc.mType;
        m.key = osc.mBaseNoteNum;
        m.duty = osc.mDuty;
        m.detune = osc.mDetune;
        m.aeDepth = osc.mAmpEnvDepth;
        m.waveShapeThru = osc.mWaveShapeThru;
        m.connect = p.mBiquadConnect;
        m.stage[0] = stageValues(*p.mBiquad1);
        m.stage[1] = stageValues(*p.mBiquad2);
        m.vcfThru = p.mVcf->mThru;
        m.cutoff = p.mVcf->mCutoff;
        m.reso = p.mVcf->mReso;
        m.envDepth = p.mVcf->mEnvDepth;
        m.veloDepth = p.mVcf->mVeloEnvDepth;
        // The amp modulation is read from partial 0 whatever this page's partial is;
        // sliderValueChanged and comboBoxChanged also write partial 0.
        const ParameterAmpMod& ampMod = *mInstParam->mPartial[0]->mAmpMod;
        m.ampModOffset = ampMod.mOffset;
        m.ampModDest = ampMod.mDest;
        m.metalLow = p.mMetallic->m_freqencyL;
        m.metalHigh = p.mMetallic->m_freqencyH;
        m.metalDuty = p.mMetallic->m_duty;
        m.metalNum = p.mMetallic->m_num;
        // Level, pan, mute and solo come from all eight partials of the instrument, so the mixer
        // looks the same on every page.
        for (int k = 0; k < 8; ++k) {
            m.level[k] = mInstParam->mPartial[k]->mLevel;
            m.pan[k] = mInstParam->mPartial[k]->mPan;
            // M lights when either the stored mute or the effective mute is set.
            m.muteLit[k] = mInstParam->mMute[k] || mInstParam->mEffectiveMute[k];
            m.soloLit[k] = mInstParam->mSolo[k] != 0;
        }
    }

    // Every control is set without notification: a refresh only shows the model.
    constexpr auto silent = juce::dontSendNotification;
    // A knob whose value box is being typed in is left as it is until the edit ends.
    // 1. Oscillator.
    editor::refreshValue(*waveSlider, m.type);
    editor::refreshValue(*keySlider, m.key);
    editor::refreshValue(*dutySlider, m.duty);
    // Detune is stored in -1..1 and shown times 100, so 0.25 sits at 25 on the -100..100 knob.
    editor::refreshValue(*detuneSlider, double(m.detune) * 100.0);
    editor::refreshValue(*aedepthSlider, m.aeDepth);
    waveShapeThruButton->setToggleState(m.waveShapeThru, silent);
    // 2. Routing.
    biquadConnectCombo->setSelectedItemIndex(m.connect, silent);
    // 3-4. The two stages; their knobs keep the stored values as they are.
    const struct
    {
        // Pairs each stage's controls so one loop can fill both stages.
        juce::ComboBox* type;
        juce::ToggleButton* thru;
        juce::Slider *freq, *qual, *gain, *level;
        juce::Label* levelLabel;
    } stages[2] = {{biquad1TypeCombo.get(), biquad1ThruButton.get(), biquad1FreqSlider.get(),
                    biquad1QSlider.get(), biquad1GainSlider.get(), biquad1LevelSlider.get(),
                    biquad1LevelLabel.get()},
                   {biquad2TypeCombo.get(), biquad2ThruButton.get(), biquad2FreqSlider.get(),
                    biquad2QSlider.get(), biquad2GainSlider.get(), biquad2LevelSlider.get(),
                    biquad2LevelLabel.get()}};
    for (int i = 0; i < 2; ++i) {
        const auto& c = stages[i];
        const auto& v = m.stage[i];
        c.type->setSelectedItemIndex(v.type, silent);
        c.thru->setToggleState(v.thru, silent);
        // Stored frequency and Q become knob positions through their text readers, the same path
        // typed text takes. The knob therefore lands where that number's text would put it.
        editor::refreshValue(*c.freq, BiquadDraw::freqValue(juce::String(v.freq)));
        editor::refreshValue(*c.qual, BiquadDraw::qualValue(juce::String(v.qual)));
        editor::refreshValue(*c.gain, v.gain);
        editor::refreshValue(*c.level, BiquadDraw::levelPosition(v.level));
    }
    // 5. In series the stage levels play no part.
    for (const auto& c : stages) {
        // Only the series setting, 1, disables the levels; any other stored value leaves them
        // enabled.
        c.level->setEnabled(m.connect != 1);
        c.levelLabel->setEnabled(m.connect != 1);
    }
    // 6. Low-pass filter.
    vcfThruButton->setToggleState(m.vcfThru, silent);
    // The stored Hz go through cutoffValue, so 7000 Hz gives position 200.
    editor::refreshValue(*cutoffSlider, partial::cutoffValue(juce::String(m.cutoff)));
    editor::refreshValue(*resoSlider, m.reso);
    editor::refreshValue(*vcfEnvDepthSlider, m.envDepth);
    editor::refreshValue(*vcfVeloDepthSlider, m.veloDepth);
    // 7. Partial 1's amplitude modulation.
    editor::refreshValue(*ampModOffsetSlider, m.ampModOffset);
    ampModSourceCombo->setSelectedItemIndex(m.ampModDest, silent);
    // 8. Metallic set.
    editor::refreshValue(*metalFreqLowSlider, m.metalLow);
    editor::refreshValue(*metalFreqHighSlider, m.metalHigh);
    editor::refreshValue(*metalDutySlider, m.metalDuty);
    editor::refreshValue(*metalNSlider, m.metalNum);
    // 9. The partial mixer.
    for (int k = 0; k < 8; ++k)
        editor::refreshValue(*levelSliders[k], BiquadDraw::levelPosition(m.level[k]));
    // Pan positions are shown exactly as stored, 0..127.
    for (int k = 0; k < 8; ++k)
        editor::refreshValue(*panSliders[k], m.pan[k]);
    // 10. M lights for an effective mute too.
    for (int k = 0; k < 8; ++k)
        muteButtons[k]->setToggleState(m.muteLit[k], silent);
    // S lights for any nonzero stored solo.
    for (int k = 0; k < 8; ++k)
        soloButtons[k]->setToggleState(m.soloLit[k], silent);
    // 11. Texts that depend on more than the value.
    editor::refreshText(*waveSlider);
    for (auto* s : panSliders)
        editor::refreshText(*s);
    editor::refreshText(*metalFreqHighSlider);
    editor::refreshText(*metalFreqLowSlider);
    for (auto* s : levelSliders)
        editor::refreshText(*s);
    for (auto* s : {biquad1FreqSlider.get(), biquad2FreqSlider.get(), cutoffSlider.get(),
                    biquad1LevelSlider.get(), biquad2LevelSlider.get()})
        editor::refreshText(*s);
}

// Finds the control by pointer and writes one model value under the write lock. A value outside
// the accepted range is dropped without a write, while the control goes on showing it.
void PeriodicPartialComponent::sliderValueChanged(juce::Slider* slider)
{
    if (mPartialParam == nullptr)
        return;
    ParameterPartial& p = *mPartialParam;
    const double v = slider->getValue();
    const int integer = truncCoord(v);
    // A knob whose model value is "through the text" stores exactly the number it shows.
    const auto shown = [slider, v] { return slider->getTextFromValue(v).getDoubleValue(); };
    // Level positions are clamped rather than rejected: below 0 gives -100 dB, above 100 gives 0
    // dB, otherwise the table entry.
    const auto levelDb = [integer] {
        return integer < 0 ? -100.0f : integer > 100 ? 0.0f : KorvoParameter::prmKnobToDb[integer];
    };
    // Each write below takes its own lock for that one store.
    const auto write = [this](auto&& store) { writeLocked(*mParam, store); };

    if (slider == waveSlider.get()) {
        if (0 <= integer && integer <= 7)
            write([&] { p.mOsc->setType(integer); });
    } else if (slider == keySlider.get()) {
        if (1 <= integer && integer <= 127)
            write([&] { p.mOsc->setBaseNoteNum(integer); });
    } else if (slider == dutySlider.get()) {
        if (0.0 <= v && v <= 1.0)
            write([&] { p.mOsc->setDuty(float(v)); });
    } else if (slider == detuneSlider.get()) {
        // Knob 50 stores 0.5: the -100..100 range maps onto -1..1.
        const double m = v / 100.0;
        if (-1.0 <= m && m <= 1.0)
            write([&] { p.mOsc->setDetune(float(m)); });
    } else if (slider == aedepthSlider.get()) {
        if (0.0 <= v && v <= 1.0)
            write([&] { p.mOsc->setAmpEnvDepth(float(v)); });
    } else if (slider == biquad1FreqSlider.get() || slider == biquad2FreqSlider.get()) {
        ParameterBiquad& b = slider == biquad1FreqSlider.get() ? *p.mBiquad1 : *p.mBiquad2;
        // The shown text is stored, not the raw position; it must be at least 20 and below 22000.
        const double m = shown();
        if (20.0 <= m && m < 22000.0)
            write([&] { b.setFreq(float(m)); });
    } else if (slider == biquad1QSlider.get() || slider == biquad2QSlider.get()) {
        ParameterBiquad& b = slider == biquad1QSlider.get() ? *p.mBiquad1 : *p.mBiquad2;
        const double m = shown();
        // Q must lie strictly between 0 and 100, so text that reads as 0, including text with no
        // number in it, writes nothing.
        if (0.0 < m && m < 100.0)
            write([&] { b.setQual(float(m)); });
    } else if (slider == biquad1GainSlider.get() || slider == biquad2GainSlider.get()) {
        ParameterBiquad& b = slider == biquad1GainSlider.get() ? *p.mBiquad1 : *p.mBiquad2;
        if (-100.0 <= v && v <= 100.0)
            write([&] { b.setGain(float(v)); });
    } else if (slider == biquad1LevelSlider.get() || slider == biquad2LevelSlider.get()) {
        ParameterBiquad& b = slider == biquad1LevelSlider.get() ? *p.mBiquad1 : *p.mBiquad2;
        // No range check is needed: levelDb always returns a table entry or one of the two clamps.
        write([&] { b.setLevel(levelDb()); });
    } else if (slider == cutoffSlider.get()) {
        const double m = shown();
        // Position 200 shows "7000" and so stores 7000.0.
        if (0.0 < m && m <= 22000.0)
            write([&] { p.mVcf->setCutoff(float(m)); });
    } else if (slider == resoSlider.get()) {
        if (0.0 < v && v <= 100.0)
            write([&] { p.mVcf->setReso(float(v)); });
    } else if (slider == vcfEnvDepthSlider.get()) {
        if (0.0 <= v && v <= 1.0)
            write([&] { p.mVcf->setEnvDepth(float(v)); });
    } else if (slider == vcfVeloDepthSlider.get()) {
        if (0.0 <= v && v <= 1.0)
            write([&] { p.mVcf->setVeloEnvDepth(float(v)); });
    } else if (slider == ampModOffsetSlider.get()) {
        if (0.0 <= v && v <= 1.0)
            write([&] { mInstParam->mPartial[0]->mAmpMod->setOffset(float(v)); });
    } else if (slider == metalFreqLowSlider.get()) {
        // The metallic knobs are bounded only by their sliders' ranges: 1..2000, 1..2000, 0..1 and
        // 1..12.
        write([&] { p.mMetallic->setFreqencyL(float(v)); });
    } else if (slider == metalFreqHighSlider.get()) {
        write([&] { p.mMetallic->setFreqencyH(float(v)); });
    } else if (slider == metalDutySlider.get()) {
        write([&] { p.mMetallic->setDuty(float(v)); });
    } else if (slider == metalNSlider.get()) {
        write([&] { p.mMetallic->setNum(integer); });
    } else {
        // The mixer strips: strip k writes partial k of the instrument, not this page's partial,
        // and the search stops at the first match.
        for (int k = 0; k < 8; ++k) {
            ParameterPartial& pk = *mInstParam->mPartial[k];
            if (slider == panSliders[k]) {
                if (0 <= integer && integer <= 127)
                    write([&] { pk.setPan(integer); });
                return;
            }
            if (slider == levelSliders[k]) {
                write([&] { pk.setLevel(levelDb()); });
                return;
            }
        }
    }
}

// The thru, solo and mute buttons toggle on click, so on is the state after the click; the title
// buttons' state is never read.
void PeriodicPartialComponent::buttonClicked(juce::Button* button)
{
    if (mPartialParam == nullptr)
        return;
    ParameterPartial& p = *mPartialParam;
    const bool on = button->getToggleState();
    const auto write = [this](auto&& store) { writeLocked(*mParam, store); };

    if (button == waveShapeThruButton.get()) {
        write([&] { p.mOsc->setWaveShapeThru(on); });
    } else if (button == biquad1ThruButton.get()) {
        write([&] { p.mBiquad1->setThru(on); });
    } else if (button == biquad2ThruButton.get()) {
        write([&] { p.mBiquad2->setThru(on); });
    } else if (button == vcfThruButton.get()) {
        write([&] { p.mVcf->setThru(on); });
    } else if (button == pitchEnvButton.get() || button == ampEnvButton.get() ||
               button == waveShapeButton.get() || button == biquad1Button.get() ||
               button == biquad2Button.get() || button == vcfEnvButton.get() ||
               button == vcaEnvButton.get()) {
        openWindow(button);
    } else {
        for (int k = 0; k < 8; ++k) {
            if (button == soloButtons[k]) {
                // Solo is stored as 1 or 0, mute as a bool.
                write([&] { mInstParam->setSolo(k, on ? 1 : 0); });
                return;
            }
            if (button == muteButtons[k]) {
                write([&] { mInstParam->setMute(k, on); });
                return;
            }
        }
    }
}

// All branches run under one write lock taken before the dispatch. No selection gives index -1,
// which every range check rejects.
void PeriodicPartialComponent::comboBoxChanged(juce::ComboBox* combo)
{
    if (mPartialParam == nullptr)
        return;
    ParameterPartial& p = *mPartialParam;
    const int index = combo->getSelectedItemIndex();
    const ModelWriteLock lock(mParam->mLock);
    if (combo == biquad1TypeCombo.get()) {
        if (0 <= index && index <= 6)
            p.mBiquad1->setType(index);
    } else if (combo == biquad2TypeCombo.get()) {
        if (0 <= index && index <= 6)
            p.mBiquad2->setType(index);
    } else if (combo == biquadConnectCombo.get()) {
        if (0 <= index && index <= 1)
            p.setBiquadConnect(index);
    } else if (combo == ampModSourceCombo.get()) {
        // Like the offset, the destination goes to partial 0's amp modulation.
        if (0 <= index && index <= 7)
            mInstParam->mPartial[0]->mAmpMod->setDest(index);
    }
}

// The current partial is set first because update does nothing on a page that is not current. Open
// graph windows move to this partial before the page refreshes.
void PeriodicPartialComponent::broughtToFront()
{
    {
        const ModelWriteLock lock(mParam->mLock);
        mParam->setCurrentPartial(mPartialIndex);
    }
    retargetWindows();
    update();
}

void PeriodicPartialComponent::changeInst(int inst)
{
    // For the same instrument only update runs; for another one the records and the five tables
    // are rebound and the windows are closed.
    inst = juce::jlimit(0, KorvoParameter::numInsts - 1, inst);
    if (inst != mInstIndex) {
        mInstIndex = inst;
        takeRecords();
        for (PointTableBase* t : {static_cast<PointTableBase*>(pitchEnvTable.get()),
                                  static_cast<PointTableBase*>(ampEnvTable.get()),
                                  static_cast<PointTableBase*>(waveShapeTable.get()),
                                  static_cast<PointTableBase*>(vcfEnvTable.get()),
                                  static_cast<PointTableBase*>(vcaEnvTable.get())})
            t->changeInst(inst);
        // Open graph windows were built for the old instrument, so they are closed rather than
        // retargeted.
        closeWindows();
    }
    update();
}

// ---- Graph-editor windows

PeriodicPartialComponent::BasicWindow::BasicWindow(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colour(0xff0e345au), juce::DocumentWindow::closeButton,
                           false)
{
}

// Clears the first host slot that holds this window, then deletes it. Without an owner or host,
// only the delete runs.
void PeriodicPartialComponent::BasicWindow::closeButtonPressed()
{
    if (owner != nullptr && owner->mOwner != nullptr) {
        InstComponent& host = *owner->mOwner;
        for (auto* slot : {&host.pitchEnvWindow, &host.ampEnvWindow, &host.waveShapeWindow,
                           &host.biquadWindow, &host.vcfEnvWindow, &host.vcaEnvWindow})
            if (*slot == this) {
                *slot = nullptr;
                break;
            }
    }
    delete this;
}

// Returns a reference into the host's slot so openWindow can store a new window there. Any other
// button, Biquad1 and Biquad2 alike, maps to the one biquadWindow.
PeriodicPartialComponent::BasicWindow*&
PeriodicPartialComponent::slotOf(const juce::Button* b) const
{
    InstComponent& host = *mOwner;
    if (b == pitchEnvButton.get())
        return host.pitchEnvWindow;
    if (b == ampEnvButton.get())
        return host.ampEnvWindow;
    if (b == waveShapeButton.get())
        return host.waveShapeWindow;
    if (b == vcfEnvButton.get())
        return host.vcfEnvWindow;
    if (b == vcaEnvButton.get())
        return host.vcaEnvWindow;
    return host.biquadWindow;
}

void PeriodicPartialComponent::openWindow(const juce::Button* b)
{
    if (mOwner == nullptr)
        return;
    BasicWindow*& slot = slotOf(b);
    // An open window of that kind is only brought forward. With Biquad1's window open, Biquad2's
    // button raises that same window and does not switch its stage.
    if (slot != nullptr) {
        slot->toFront(true);
        return;
    }
    const int inst = mInstIndex;
    const int k = mPartialIndex;
    const juce::String number(inst + 1);
    juce::String title;
    juce::Component* editor = nullptr;
    // The default content size is 802 x 450; wave shape takes its editor's own size and biquad
    // uses 599 x 750.
    int w = 802, h = 450;
    if (b == pitchEnvButton.get()) {
        title = "Pitch Env [" + number + "]";
        editor = new PitchEnvDraw(inst, k, mParam);
    } else if (b == ampEnvButton.get()) {
        title = "AMP Env [" + number + "]";
        editor = new AmpEnvDraw(inst, k, mParam, ParamEnvelope::env_osc_amp);
    } else if (b == waveShapeButton.get()) {
        // Instrument 0, partial 2 gives "Wave Shape [1][3]"; the other titles carry only the
        // instrument number.
        title = "Wave Shape [" + number + "][" + juce::String(k + 1) + "]";
        editor = new WaveShapeDraw(inst, k, mParam);
        // The window fits the editor's own square graph.
        w = editor->getWidth();
        h = editor->getHeight();
    } else if (b == vcfEnvButton.get()) {
        title = "VCF Env [" + number + "]";
        editor = new FreqEnvDraw(inst, k, mParam);
    } else if (b == vcaEnvButton.get()) {
        title = "VCA Env [" + number + "]";
        editor = new AmpEnvDraw(inst, k, mParam, ParamEnvelope::env_vca);
    } else {
        title = "Biquad Filter [" + number + "]";
        // Biquad2's button gives stage 1; any other button reaching this branch gives stage 0.
        editor = new BiquadDraw(inst, k, mParam, b == biquad2Button.get() ? 1 : 0);
        w = 599;
        h = 750;
    }
    auto* window = new BasicWindow(title);
    window->owner = this;
    // Filling the slot makes later clicks raise this window, and lets its close button clear the
    // slot again.
    slot = window;
    // The content area gets the table's size; title bar and border come on top.
    showCentred(*window, editor, w, h);
}

// Each open window whose content has the expected type is pointed at this page's partial. The
// pitch editor is set field by field and redrawn, the wave-shape editor copies its shape under the
// read lock, and the rest go through changePartial.
void PeriodicPartialComponent::retargetWindows()
{
    if (mOwner == nullptr)
        return;
    const InstComponent& host = *mOwner;
    const int k = mPartialIndex;
    const auto editorIn = [](BasicWindow* w) {
        return w != nullptr ? w->getContentComponent() : nullptr;
    };
    if (auto* pitch = dynamic_cast<PitchEnvDraw*>(editorIn(host.pitchEnvWindow))) {
        pitch->mPartialIndex = k;
        pitch->fillCurves();
        pitch->update();
        pitch->repaint();
    }
    if (auto* amp = dynamic_cast<AmpEnvDraw*>(editorIn(host.ampEnvWindow)))
        amp->changePartial(k);
    if (auto* shape = dynamic_cast<WaveShapeDraw*>(editorIn(host.waveShapeWindow))) {
        {
            const ModelReadLock lock(mParam->mLock);
            shape->mPartialIndex = k;
            // The shape is read for the editor's own instrument index combined with the new
            // partial.
            shape->mWaveShape = mParam->mInst[shape->mInstIndex]->mPartial[k]->mOsc->mWaveShape;
        }
        shape->repaint();
    }
    if (auto* biquad = dynamic_cast<BiquadDraw*>(editorIn(host.biquadWindow)))
        biquad->changePartial(k);
    if (auto* vcf = dynamic_cast<FreqEnvDraw*>(editorIn(host.vcfEnvWindow)))
        vcf->changePartial(k);
    if (auto* vca = dynamic_cast<AmpEnvDraw*>(editorIn(host.vcaEnvWindow)))
        vca->changePartial(k);
}

// Each open window is closed through its own closeButtonPressed, which clears the slot via the
// window's owner and deletes the window.
void PeriodicPartialComponent::closeWindows()
{
    if (mOwner == nullptr)
        return;
    InstComponent& host = *mOwner;
    for (auto* slot : {&host.pitchEnvWindow, &host.ampEnvWindow, &host.waveShapeWindow,
                       &host.biquadWindow, &host.vcfEnvWindow, &host.vcaEnvWindow})
        if (*slot != nullptr)
            (*slot)->closeButtonPressed();
}

} // namespace korvo::plg
