// The partial page: its children, layout, looks and knob texts, how each control writes the
// model, and how the page follows the model back.
#include "plugin/editor/partial/PeriodicPartialComponent.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <map>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// What a slider's text box shows.
juce::String boxText(const juce::Slider& s)
{
    // JUCE builds a slider's text box as a Label child, so the first Label child found is taken as
    // the box and its text is what the user sees.
    for (auto* c : s.getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(c))
            return box->getText();
    // A slider without a text box has no Label child; this marker then shows up in the failed
    // comparison instead of an empty string.
    return "(no text box)";
}

// Returns -1 when `child` is not a child of `parent`, which makes a failed landmark check show -1
// instead of throwing.
int childIndex(const juce::Component& parent, const juce::Component* child)
{
    return parent.getIndexOfChildComponent(child);
}

TEST_F(EditorTest, PageHoldsItsChildrenInCreationOrder)
{
    PeriodicPartialComponent page(0, 0, model.get(), nullptr);
    // An assertion, so a wrong child count stops the test before the index landmarks below are
    // checked against a different stack.
    ASSERT_EQ(page.getNumChildComponents(), 117);
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 960, 550));

    std::map<std::string, int> kinds;
    // Each child is counted at most once, under the first cast that succeeds, so the order of the
    // casts decides the kind of a child that matches more than one.
    for (auto* c : page.getChildren()) {
        if (dynamic_cast<juce::GroupComponent*>(c))
            ++kinds["group"];
        else if (dynamic_cast<juce::Slider*>(c))
            ++kinds["slider"];
        else if (dynamic_cast<PointTableBase*>(c))
            ++kinds["table"];
        else if (dynamic_cast<juce::Label*>(c))
            ++kinds["label"];
        else if (dynamic_cast<juce::ToggleButton*>(c))
            ++kinds["toggle"];
        else if (dynamic_cast<juce::TextButton*>(c))
            ++kinds["text button"];
        else if (dynamic_cast<juce::ComboBox*>(c))
            ++kinds["combo"];
    }
    // The counts add up to 21+38+22+4+5+23+4 = 117, the asserted child count, so every child must
    // fall into one of these kinds.
    const std::map<std::string, int> expected = {{"group", 21}, {"slider", 38}, {"label", 22},
                                                 {"toggle", 4}, {"table", 5},   {"text button", 23},
                                                 {"combo", 4}};
    EXPECT_EQ(kinds, expected);

    // Landmarks of the stacking order, quirks included.
    const struct
    {
        const juce::Component* child;
        int index;
    } order[] = {
        {page.biquad1LevelSlider.get(), 1},   {page.waveSlider.get(), 2},
        {page.partial1PanSlider.get(), 4},    {page.waveShapeThruButton.get(), 12},
        {page.keySlider.get(), 19},           {page.biquad1TypeCombo.get(), 29},
        {page.biquadConnectCombo.get(), 43},  {page.vcfEnvDepthSlider.get(), 49},
        {page.partial1LevelSlider.get(), 50}, {page.partial5Label.get(), 59},
        {page.partial3SoloButton.get(), 64},  {page.partial4MuteButton.get(), 65},
        {page.partial4SoloButton.get(), 66},  {page.partial3MuteButton.get(), 67},
        {page.pitchEnvButton.get(), 74},      {page.vcaEnvButton.get(), 80},
        {page.vcfThruButton.get(), 81},       {page.pitchEnvTable.get(), 82},
        {page.vcaEnvTable.get(), 86},         {page.partial6LevelSlider.get(), 87},
        {page.partial8MuteButton.get(), 98},  {page.metalFreqLowSlider.get(), 102},
        {page.metalNSlider.get(), 109},       {page.partial2PanSlider.get(), 110},
        {page.partial8PanSlider.get(), 116},
    };
    // The expected indices keep the stacking order as it is, such as partial 3's solo at 64 and
    // its mute at 67 with partial 4's pair between them, and partial 2's pan at 110 after the
    // metallic knobs; streaming the index names the failing entry.
    for (const auto& o : order)
        EXPECT_EQ(childIndex(page, o.child), o.index) << o.index;
}

TEST_F(EditorTest, PageLayoutLooksAndColours)
{
    PeriodicPartialComponent page(0, 0, model.get(), nullptr);
    using R = juce::Rectangle<int>;
    const struct
    {
        const juce::Component* c;
        R bounds;
    } places[] = {
        {page.oscillatorGroup.get(), R(7, 4, 316, 529)},
        {page.vcfEnvGroup.get(), R(712, 40, 236, 138)},
        {page.waveSlider.get(), R(25, 33, 48, 64)},
        {page.biquad2FreqSlider.get(), R(328, 235, 48, 64)},
        {page.resoSlider.get(), R(648, 28, 48, 64)},
        {page.metalNSlider.get(), R(256, 447, 48, 64)},
        {page.freqHLabel.get(), R(150, 431, 56, 24)},
        {page.p1xLabel.get(), R(643, 220, 40, 24)},
        {page.vcfThruButton.get(), R(710, 16, 72, 24)},
        {page.vcaEnvButton.get(), R(724, 184, 60, 17)},
        {page.biquad2TypeCombo.get(), R(334, 198, 74, 21)},
        {page.biquadConnectCombo.get(), R(382, 141, 112, 32)},
        {page.waveShapeTable.get(), R(331, 367, 217, 156)},
        {page.vcaEnvTable.get(), R(720, 206, 225, 114)},
        // The partial strips: strip 1 starts at 570, the others every 48 pixels from 568.
        {page.partial1LevelSlider.get(), R(570, 394, 38, 114)},
        {page.partial1Label.get(), R(575, 340, 24, 24)},
        {page.partial1MuteButton.get(), R(591, 510, 18, 16)},
        {page.partial2PanSlider.get(), R(610, 356, 48, 48)},
        {page.partial4LevelSlider.get(), R(712, 394, 39, 114)},
        {page.partial8SoloButton.get(), R(904, 510, 18, 16)},
        {page.partial8MuteButton.get(), R(925, 510, 18, 16)},
        {page.partial8PanSlider.get(), R(899, 356, 48, 48)},
    };
    // Components have no names here, so the expected rectangle is streamed to tell which entry
    // failed; the strip offsets check out as 568 + 3 * 48 = 712 for partial 4 and 568 + 7 * 48 =
    // 904 for partial 8's solo box.
    for (const auto& p : places)
        EXPECT_EQ(p.c->getBounds(), p.bounds) << p.bounds.toString();

    // resized re-applies the layout, except for the sections set once and the routing box.
    page.oscillatorGroup->setBounds(0, 0, 5, 5);
    // The routing combo is placed outside resized, so after the call below it must still hold this
    // 5x5 box, as the oscillator group does.
    page.biquadConnectCombo->setBounds(0, 0, 5, 5);
    page.cutoffGroup->setBounds(0, 0, 5, 5);
    page.keySlider->setBounds(0, 0, 5, 5);
    // Called directly rather than through setBounds on the page, whose size would not change and
    // so would not trigger it.
    page.resized();
    EXPECT_EQ(page.oscillatorGroup->getBounds(), R(0, 0, 5, 5));
    EXPECT_EQ(page.biquadConnectCombo->getBounds(), R(0, 0, 5, 5));
    // The cutoff group and the key knob are laid out by resized, so they return to their places
    // from the 5x5 boxes.
    EXPECT_EQ(page.cutoffGroup->getBounds(), R(568, 18, 67, 80));
    EXPECT_EQ(page.keySlider->getBounds(), R(25, 138, 48, 64));

    // Looks: 28 knobs, 16 solo and mute boxes, 7 title buttons, 4 THRU switches; the rest
    // draws with the editor's own.
    int knobs = 0, boxes = 0, titles = 0, thrus = 0;
    for (auto* c : page.getChildren()) {
        // Looks are compared by address, and each comparison adds 1 or 0, so a child counts toward
        // at most one of the four custom looks.
        auto& look = c->getLookAndFeel();
        knobs += &look == &page.customLookAndFeel1;
        boxes += &look == &page.otherLookAndFeel;
        titles += &look == &page.otherLookAndFeel2;
        thrus += &look == &page.thruLookAndFeel;
    }
    EXPECT_EQ(knobs, 28);
    EXPECT_EQ(boxes, 16);
    EXPECT_EQ(titles, 7);
    EXPECT_EQ(thrus, 4);
    // These sliders are not among the 28 knobs: they fall back to the page's own look, which
    // differs from their neighbours in the same section.
    for (const juce::Slider* c :
         {page.waveSlider.get(), page.vcfVeloDepthSlider.get(), page.partial3LevelSlider.get()})
        EXPECT_EQ(&c->getLookAndFeel(), &page.getLookAndFeel());
    // Within one mixer strip the pan knob takes the custom knob look while the level fader,
    // checked above, keeps the page's look.
    EXPECT_EQ(&page.partial3PanSlider->getLookAndFeel(), &page.customLookAndFeel1);
    EXPECT_EQ(&page.partial3MuteButton->getLookAndFeel(), &page.otherLookAndFeel);

    const struct
    {
        const juce::Component* c;
        int id;
        juce::uint32 argb;
    } colours[] = {
        {page.keySlider.get(), juce::Slider::thumbColourId, 0xffadad74},
        {page.keySlider.get(), juce::Slider::trackColourId, 0xff000000},
        {page.waveSlider.get(), juce::Slider::rotarySliderOutlineColourId, 0xff263238},
        {page.cutoffSlider.get(), juce::Slider::thumbColourId, 0xff42c889},
        {page.ampModOffsetSlider.get(), juce::Slider::thumbColourId, 0xff8a42c8},
        {page.metalDutySlider.get(), juce::Slider::rotarySliderOutlineColourId, 0xff263238},
        {page.partial5PanSlider.get(), juce::Slider::thumbColourId, 0xff8cc6f8},
        {page.partial5LevelSlider.get(), juce::Slider::trackColourId, 0xff546b75},
        {page.biquad2QSlider.get(), juce::Slider::textBoxTextColourId, 0xff909090},
        {page.biquad2QSlider.get(), juce::Slider::textBoxOutlineColourId, 0xff4a5f6a},
        {page.partial2SoloButton.get(), juce::TextButton::buttonOnColourId, 0xffc17979},
        {page.partial2MuteButton.get(), juce::TextButton::buttonOnColourId, 0xff6495ed},
        {page.biquad1Button.get(), juce::TextButton::buttonColourId, 0x00a45c94},
        {page.ampModSourceCombo.get(), juce::ComboBox::backgroundColourId, 0xff323e44},
        {page.vcfGroup.get(), juce::GroupComponent::outlineColourId, 0xff4a5f6a},
        {page.freqLLabel.get(), juce::Label::textColourId, 0xff909090},
    };
    // findColour falls back to the look and feel when the component sets no colour, so these
    // values hold whether set on the control or inherited; the expected value is streamed in hex
    // to name the failing entry.
    for (const auto& c : colours)
        EXPECT_EQ(c.c->findColour(c.id).getARGB(), c.argb) << std::hex << c.argb;
    // Biquad knobs leave their thumb to the look.
    EXPECT_FALSE(page.biquad1GainSlider->isColourSpecified(juce::Slider::thumbColourId));
    // The point (950, 2) lies right of the VCF envelope group, which ends at 712 + 236 = 948, and
    // above every group, so it samples the page's own background.
    EXPECT_EQ(snapshot(page).getPixelAt(950, 2), juce::Colour(0xff323e44u));
}

// A page of instrument 1 whose partial is not the current one, so its controls stay where the
// test puts them, and a recorder of the codes it posts.
class PageTest : public EditorTest
{
protected:
    // deliver() runs in the body, after the member initialisers have built `rec` and `page`.
    explicit PageTest(int partialIndex = 1) : index(partialIndex) { deliver(); }

    // Instrument index 0 is the test's instrument 1; `index` picks the partial the page edits.
    ParameterPartial& mine() { return partial(0, index); }
    // The codes posted since the last call.
    std::vector<int> posted()
    {
        // Pending notifications are delivered first, so codes queued by the last control change
        // reach `rec.codes` before they are copied and cleared.
        rec.deliver();
        auto codes = rec.codes;
        rec.codes.clear();
        return codes;
    }

    // Declared before `page`, whose initialiser reads it; members are built in declaration order,
    // so moving this below `page` would build the page with an unset index.
    int index;
    ChangeRecorder rec{*model->mNotify};
    PeriodicPartialComponent page{0, index, model.get(), nullptr};
};

TEST_F(PageTest, KnobTextsAndTypedValues)
{
    const struct
    {
        std::vector<juce::Slider*> sliders;
        double v;
        const char* text;
    } texts[] = {
        {{page.waveSlider.get()}, 2, "SAW"},
        {{page.waveSlider.get()}, 0, "-----"},
        {{page.biquad1FreqSlider.get(), page.biquad2FreqSlider.get()}, 227, "1008"},
        {{page.biquad1QSlider.get(), page.biquad2QSlider.get()}, 0, "0.010"},
        {{page.cutoffSlider.get()}, 157, "1987"},
        {{page.dutySlider.get(), page.metalDutySlider.get()}, 0.5, "0.50"},
        {{page.resoSlider.get()}, 0, "0.0"},
        {{page.biquad1GainSlider.get()}, -0.4, "-0.4"},
        {{page.keySlider.get()}, 60, "60"},
    };
    // getTextFromValue only formats, so these checks never move the knob or write the model.
    for (const auto& c : texts)
        for (auto* s : c.sliders)
            EXPECT_EQ(s->getTextFromValue(c.v), c.text) << c.text;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(page.panSliders[k]->getTextFromValue(64), "Center");
        // 0 is the far-left end, 64 steps left of the centre at 64.
        EXPECT_EQ(page.panSliders[k]->getTextFromValue(0), "L64");
    }
    std::vector<juce::Slider*> levels(std::begin(page.levelSliders), std::end(page.levelSliders));
    levels.push_back(page.biquad1LevelSlider.get());
    levels.push_back(page.biquad2LevelSlider.get());
    for (auto* s : levels) {
        // All ten level sliders share one text scale: 0 is minus infinity, 1 the lowest shown step
        // at -90, 100 is 0 dB.
        EXPECT_EQ(s->getTextFromValue(0), "-Inf");
        EXPECT_EQ(s->getTextFromValue(1), "-90");
        EXPECT_EQ(s->getTextFromValue(100), "0");
    }

    // Typed text, limited and rounded by the slider as the text box does.
    const struct
    {
        juce::Slider* slider;
        const char* typed;
        double value;
    } typed[] = {
        {page.waveSlider.get(), "saw", 2},
        {page.waveSlider.get(), "sine", 0},
        {page.partial3PanSlider.get(), "center", 64},
        {page.partial3PanSlider.get(), "r01", 65},
        {page.partial3PanSlider.get(), "middle", 64},
        {page.partial5LevelSlider.get(), "-95", 1},
        {page.partial5LevelSlider.get(), "-Inf", 0},
        {page.partial5LevelSlider.get(), "-inf", 0}, // minus infinity, below -100 dB
        {page.biquad2LevelSlider.get(), "loud", 100},
        {page.biquad1FreqSlider.get(), "1000", 227},
        // Its logarithm in single precision puts 3071 Hz on the half step, which rounds up.
        {page.biquad2FreqSlider.get(), "3071", 292},
        {page.biquad1FreqSlider.get(), "inf", 400},
        {page.biquad1FreqSlider.get(), "nan", 0},
        {page.biquad2QSlider.get(), "nan", 0},
        {page.partial5LevelSlider.get(), "nan", 100}, // no number: 0 dB
        {page.biquad2QSlider.get(), "0", 0},
        {page.cutoffSlider.get(), "2000", 157},
        {page.cutoffSlider.get(), "-5", 0},
        {page.dutySlider.get(), "0.333", 0.33},
    };
    // setValue applies the slider's range and step, as typing into the box would: "0.333" on duty
    // becomes 0.33 at steps of 0.01, "inf" on a frequency knob clamps to its top step 400, "-95"
    // on a level lands on step 1.
    for (const auto& c : typed) {
        // dontSendNotification keeps the typed values from writing the model or posting codes, so
        // only the slider's conversion is tested.
        c.slider->setValue(c.slider->getValueFromText(c.typed), juce::dontSendNotification);
        EXPECT_DOUBLE_EQ(c.slider->getValue(), c.value) << c.typed;
    }
}

TEST_F(PageTest, ControlsWriteTheirFieldAndPostItsCode)
{
    using N = ParamterNotify;
    ParameterPartial& p = mine();
    ParameterPartial& first = partial(0, 0);
    // A stored level other than 0 dB makes the later move of this stage's knob to 100 visible in
    // the field as 0.
    p.mBiquad1->mLevel = -50.0f;
    const struct
    {
        juce::Slider* slider;
        double v;
        std::function<double()> field;
        double expected;
        int code;
    } cases[] = {
        {page.waveSlider.get(), 3, [&] { return p.mOsc->mType; }, 3, N::chg_osc},
        {page.keySlider.get(), 60, [&] { return p.mOsc->mBaseNoteNum; }, 60, N::chg_osc},
        {page.dutySlider.get(), 0.25, [&] { return p.mOsc->mDuty; }, 0.25, N::chg_osc},
        {page.detuneSlider.get(), -50, [&] { return p.mOsc->mDetune; }, -0.5, N::chg_osc},
        {page.aedepthSlider.get(), 0.3, [&] { return p.mOsc->mAmpEnvDepth; }, 0.3f, N::chg_osc},
        {page.biquad1FreqSlider.get(), 227, [&] { return p.mBiquad1->mFreq; }, 1008, N::chg_biquad},
        {page.biquad2QSlider.get(), 101, [&] { return p.mBiquad2->mQual; }, 10.715f, N::chg_biquad},
        {page.biquad1GainSlider.get(), 2, [&] { return p.mBiquad1->mGain; }, 2, N::chg_biquad},
        {page.biquad2LevelSlider.get(), 1, [&] { return p.mBiquad2->mLevel; }, -90, N::chg_biquad},
        {page.biquad1LevelSlider.get(), 100, [&] { return p.mBiquad1->mLevel; }, 0, N::chg_biquad},
        {page.cutoffSlider.get(), 157, [&] { return p.mVcf->mCutoff; }, 1987, N::chg_vcf},
        {page.resoSlider.get(), 5, [&] { return p.mVcf->mReso; }, 5, N::chg_vcf},
        {page.vcfEnvDepthSlider.get(), 0.5, [&] { return p.mVcf->mEnvDepth; }, 0.5, N::chg_vcf},
        {page.vcfVeloDepthSlider.get(), 0.25, [&] { return p.mVcf->mVeloEnvDepth; }, 0.25,
         N::chg_vcf},
        // Partial 1's record whatever the page.
        {page.ampModOffsetSlider.get(), 0.5, [&] { return first.mAmpMod->mOffset; }, 0.5,
         N::chg_amp_mod},
        {page.metalFreqLowSlider.get(), 150, [&] { return p.mMetallic->m_freqencyL; }, 150,
         N::chg_metallic},
        {page.metalFreqHighSlider.get(), 1500, [&] { return p.mMetallic->m_freqencyH; }, 1500,
         N::chg_metallic},
        {page.metalDutySlider.get(), 0.75, [&] { return p.mMetallic->m_duty; }, 0.75,
         N::chg_metallic},
        {page.metalNSlider.get(), 4, [&] { return p.mMetallic->m_num; }, 4, N::chg_metallic},
        // The mixer writes the partial of its strip.
        {page.partial3PanSlider.get(), 10, [&] { return partial(0, 2).mPan; }, 10, N::chg_partial},
        {page.partial4LevelSlider.get(), 94, [&] { return partial(0, 3).mLevel; }, -1.5,
         N::chg_partial},
        {page.partial4LevelSlider.get(), 0, [&] { return partial(0, 3).mLevel; }, -100,
         N::chg_partial},
    };
    for (const auto& c : cases) {
        // The knob's text for the value labels each case, so a failure names the control and
        // setting.
        SCOPED_TRACE(c.slider->getTextFromValue(c.v));
        // Synchronous notification makes the slider's listener write the model before the field is
        // read on the next line.
        c.slider->setValue(c.v, juce::sendNotificationSync);
        // Fields are floats, so both sides are compared in single precision: 0.3 becomes 0.3f, and
        // a detune knob at -50 reads back as -0.5.
        EXPECT_FLOAT_EQ(float(c.field()), float(c.expected));
        // Exactly one code per change; a second code or none fails here.
        EXPECT_EQ(posted(), std::vector<int>{c.code});
    }
}

TEST_F(PageTest, RejectedAndUnchangedValuesPostNothing)
{
    ParameterPartial& p = mine();
    p.mVcf->mReso = 3.0f;
    // Moving the knob silently to 2 first makes the move to 0 a real change of slider value, so
    // the listener does run and rejects it.
    page.resoSlider->setValue(2, juce::dontSendNotification);
    page.resoSlider->setValue(0, juce::sendNotificationSync); // 0 is no resonance
    EXPECT_EQ(p.mVcf->mReso, 3.0f);
    // The knob stays at 0 and shows it, while the model keeps 3.
    EXPECT_EQ(page.resoSlider->getTextFromValue(page.resoSlider->getValue()), "0.0");

    p.mOsc->mType = 4;
    // The listener sees the stored type already 4 and posts nothing.
    page.waveSlider->setValue(4, juce::sendNotificationSync); // the stored value
    p.mBiquad1->mType = 2;
    page.biquad1TypeCombo->setSelectedItemIndex(2, juce::sendNotificationSync);
    // Id 0 clears the selection; with no item chosen the type must stay 2.
    page.biquad1TypeCombo->setSelectedId(0, juce::sendNotificationSync); // no selection
    EXPECT_EQ(p.mBiquad1->mType, 2);
    // Going back where the knob was is no change either.
    p.mOsc->mBaseNoteNum = 40;
    page.keySlider->setValue(40, juce::sendNotificationSync);
    // None of the moves above may post a code.
    EXPECT_TRUE(posted().empty());
}

TEST_F(PageTest, ButtonsAndCombosWriteTheirFields)
{
    using N = ParamterNotify;
    ParameterPartial& p = mine();
    ParameterInst& inst = *model->mInst[0];
    // All fields start off, so turning each control on below is a real change of the field.
    p.mBiquad2->mThru = false;
    p.mBiquad1->mType = 0;
    p.mBiquad2->mType = 0;
    p.mVcf->mThru = false;
    p.mOsc->mWaveShapeThru = false;

    const struct
    {
        juce::Button* button;
        std::function<bool()> field;
        int code;
    } toggles[] = {
        {page.waveShapeThruButton.get(), [&] { return p.mOsc->mWaveShapeThru; }, N::chg_osc},
        {page.biquad2ThruButton.get(), [&] { return p.mBiquad2->mThru; }, N::chg_biquad},
        {page.vcfThruButton.get(), [&] { return p.mVcf->mThru; }, N::chg_vcf},
        {page.partial2SoloButton.get(), [&] { return inst.mSolo[1] == 1; }, N::chg_inst},
        {page.partial7MuteButton.get(), [&] { return inst.mMute[6]; }, N::chg_inst},
    };
    // The solo field is compared with 1, since it holds a number, while the mute field is a plain
    // flag.
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.button->getButtonText());
        // Setting off silently first means the switch on below changes the toggle state, so its
        // listener runs even for buttons that start on.
        t.button->setToggleState(false, juce::dontSendNotification); // the THRU start on
        // Both directions must write the field and post one code each.
        for (const bool on : {true, false}) {
            t.button->setToggleState(on, juce::sendNotificationSync);
            EXPECT_EQ(t.field(), on);
            EXPECT_EQ(posted(), std::vector<int>{t.code});
        }
    }

    const struct
    {
        juce::ComboBox* combo;
        int index;
        std::function<int()> field;
        int code;
    } combos[] = {
        {page.biquad1TypeCombo.get(), 4, [&] { return p.mBiquad1->mType; }, N::chg_biquad},
        {page.biquad2TypeCombo.get(), 6, [&] { return p.mBiquad2->mType; }, N::chg_biquad},
        {page.biquadConnectCombo.get(), 0, [&] { return p.mBiquadConnect; }, N::chg_partial},
        {page.biquadConnectCombo.get(), 1, [&] { return p.mBiquadConnect; }, N::chg_partial},
        {page.ampModSourceCombo.get(), 2, [&] { return partial(0, 0).mAmpMod->mDest; },
         N::chg_amp_mod},
    };
    // Each expected field equals the picked item index, so the item order matches the stored
    // numbers, and the source combo writes partial 1's record from partial 2's page.
    for (const auto& c : combos) {
        SCOPED_TRACE(c.combo->getItemText(c.index));
        c.combo->setSelectedItemIndex(c.index, juce::sendNotificationSync);
        EXPECT_EQ(c.field(), c.index);
        EXPECT_EQ(posted(), std::vector<int>{c.code});
    }
}

TEST_F(EditorTest, RefreshShowsTheCurrentPartialAndKeepsTheStoredValues)
{
    ParameterPartial& p = partial(0, 2);
    ParameterInst& inst = *model->mInst[0];
    p.mOsc->mType = 3;
    p.mVcf->mCutoff = 2000.0f;
    p.mLevel = 1.0f;
    p.mBiquad1->mFreq = 1000.0f;
    p.mBiquad1->mLevel = -95.0f;
    p.mBiquadConnect = 1;
    inst.mSolo[1] = 1;
    // The mute buttons checked below are expected lit for every partial but partial 2 once this
    // has run after the solo.
    inst.renewMute();
    model->mCurrentPartial = 2;
    // Delivering before the recorder exists keeps the codes of this setup out of `rec.codes`.
    deliver();
    ChangeRecorder rec(*model->mNotify);

    PeriodicPartialComponent page(0, 2, model.get(), nullptr);
    // Partial 3 is not current, so this page shows the controls' first values, checked further
    // down.
    PeriodicPartialComponent other(0, 3, model.get(), nullptr);
    // The knobs stand at their nearest steps and show those; the model keeps its values and
    // the refresh posts nothing, whatever the message loop delivers.
    runMessageLoopUntil([] { return false; }, 100);
    EXPECT_TRUE(rec.codes.empty());
    // The knobs stand on their nearest steps, but the model keeps its values: 2000 Hz shows as
    // 1987, 1000 Hz as 1008, -95 dB as -90.
    EXPECT_EQ(p.mVcf->mCutoff, 2000.0f);
    EXPECT_EQ(p.mLevel, 1.0f);
    EXPECT_EQ(p.mBiquad1->mFreq, 1000.0f);
    EXPECT_EQ(p.mBiquad1->mLevel, -95.0f);
    EXPECT_EQ(boxText(*page.biquad1FreqSlider), "1008");
    EXPECT_EQ(boxText(*page.biquad1LevelSlider), "-90");
    EXPECT_EQ(boxText(*page.waveSlider), "TRI");
    EXPECT_EQ(boxText(*page.cutoffSlider), "1987");
    // A stored level of 1.0, above the fader's 0 dB, shows as the fader's top "0".
    EXPECT_EQ(boxText(*page.partial3LevelSlider), "0");

    // In series the stage levels are off.
    EXPECT_FALSE(page.biquad1LevelSlider->isEnabled());
    EXPECT_FALSE(page.biquad2LevelLabel->isEnabled());
    // Partial 2 soloed: the other M buttons light, its own stays dark.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(page.soloButtons[k]->getToggleState(), k == 1) << k;
        EXPECT_EQ(page.muteButtons[k]->getToggleState(), k != 1) << k;
    }

    // A page that is not current keeps the controls' first values.
    EXPECT_EQ(other.cutoffSlider->getValue(), 0.0);
    EXPECT_EQ(other.keySlider->getValue(), 1.0);
    const struct
    {
        juce::ComboBox* combo;
        const char* none;
    } combos[] = {{other.biquad1TypeCombo.get(), "NOTCH"},
                  {other.biquad2TypeCombo.get(), "BRF"},
                  {other.biquadConnectCombo.get(), "PARALLEL"},
                  {other.ampModSourceCombo.get(), "---"}};
    for (const auto& c : combos) {
        // Id 0 means no item is selected, so each combo shows its own placeholder text instead.
        EXPECT_EQ(c.combo->getSelectedId(), 0);
        EXPECT_EQ(c.combo->getTextWhenNothingSelected(), c.none);
    }
    EXPECT_TRUE(other.biquad1ThruButton->getToggleState());
    EXPECT_TRUE(other.biquad2ThruButton->getToggleState());
    EXPECT_FALSE(other.partial3SoloButton->getToggleState());
    EXPECT_FALSE(other.partial3MuteButton->getToggleState());

    // "PARALLEL" picked on the page turns them on with the refresh.
    page.biquadConnectCombo->setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(p.mBiquadConnect, 0);
    // An assertion, since the remaining checks assume the refresh has run.
    ASSERT_TRUE(runMessageLoopUntil([&] { return page.biquad1LevelSlider->isEnabled(); }));
    EXPECT_TRUE(page.biquad2LevelSlider->isEnabled());
    EXPECT_TRUE(page.biquad1LevelLabel->isEnabled());
}

TEST_F(EditorTest, EveryPageShowsAndEditsPartialOnesAmpMod)
{
    model->mCurrentPartial = 4;
    PeriodicPartialComponent page5(0, 4, model.get(), nullptr);
    // Partial 5's page writes partial 1's amplitude modulation record, as the partial's own record
    // stays untouched below.
    page5.ampModOffsetSlider->setValue(0.4, juce::sendNotificationSync);
    page5.ampModSourceCombo->setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(partial(0, 0).mAmpMod->mOffset, 0.4f);
    EXPECT_EQ(partial(0, 0).mAmpMod->mDest, 3);
    // Partial 5's own record keeps its 0.
    EXPECT_EQ(partial(0, 4).mAmpMod->mDest, 0);

    model->mCurrentPartial = 6;
    PeriodicPartialComponent page7(0, 6, model.get(), nullptr);
    EXPECT_DOUBLE_EQ(page7.ampModOffsetSlider->getValue(), 0.4);
    // A page built later reads the values back from partial 1's record; item index 3 shows as
    // "P4".
    EXPECT_EQ(page7.ampModSourceCombo->getText(), "P4");
}

TEST_F(EditorTest, PageBroughtToFrontBecomesCurrentAndRefreshes)
{
    deliver();
    ChangeRecorder rec(*model->mNotify);
    PeriodicPartialComponent page(0, 3, model.get(), nullptr);
    partial(0, 3).mOsc->mBaseNoteNum = 77;
    // The page is not current yet, so the key knob still holds its first value 1.
    EXPECT_EQ(page.keySlider->getValue(), 1.0);

    // Makes partial 3 current and refreshes at once, without the message loop: the knob shows 77
    // on the next check.
    page.broughtToFront();
    EXPECT_EQ(model->mCurrentPartial, 3);
    EXPECT_EQ(page.keySlider->getValue(), 77.0);
    rec.deliver();
    // Changing the current partial posts exactly one kit code.
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_kit});

    // Already current: nothing posted, the controls still follow the model.
    runMessageLoopUntil([] { return false; }, 50);
    rec.codes.clear();
    partial(0, 3).mOsc->mBaseNoteNum = 78;
    page.broughtToFront();
    EXPECT_EQ(page.keySlider->getValue(), 78.0);
    rec.deliver();
    // Bringing an already current page to the front posts nothing.
    EXPECT_TRUE(rec.codes.empty());
}

TEST_F(EditorTest, ChangeInstRetargetsThePageAndItsTables)
{
    model->mInst[5]->mPartial[0]->mOsc->mBaseNoteNum = 90;
    // An empty amplitude envelope in instrument 6 makes the table's row count show that the table
    // switched.
    model->mInst[5]->mPartial[0]->mOsc->mAmpEnv->mPoints.clear();
    PeriodicPartialComponent page(0, 0, model.get(), nullptr);
    // Taken before the switch; it must be above 0 for the drop to 0 to mean anything.
    const int rowsBefore = page.ampEnvTable->getNumRows();

    // Switches the page, its partial pointer and all five point tables to instrument index 5, and
    // refreshes the knobs from it.
    page.changeInst(5);
    EXPECT_EQ(page.mInstIndex, 5);
    EXPECT_EQ(page.mPartialParam, model->mInst[5]->mPartial[0]);
    EXPECT_EQ(page.keySlider->getValue(), 90.0);
    // Every table must follow; one left behind would edit the old instrument's points.
    for (PointTableBase* t : std::initializer_list<PointTableBase*>{
             page.pitchEnvTable.get(), page.ampEnvTable.get(), page.waveShapeTable.get(),
             page.vcfEnvTable.get(), page.vcaEnvTable.get()})
        EXPECT_EQ(t->instIndex, 5);
    EXPECT_EQ(page.ampEnvTable->getNumRows(), 0);
    EXPECT_GT(rowsBefore, 0);

    // Writes go to the new instrument.
    page.keySlider->setValue(91, juce::sendNotificationSync);
    EXPECT_EQ(model->mInst[5]->mPartial[0]->mOsc->mBaseNoteNum, 91);
    EXPECT_NE(model->mInst[0]->mPartial[0]->mOsc->mBaseNoteNum, 91);
}

} // namespace
