// The biquad editor: slider texts and typed values in their single-precision steps, what
// each control stores and posts, the refresh, and the plot by the properties of its
// formulas (ends of the shelves, the value at f0 per type, routing of the two stages).
#include "plugin/editor/biquad/BiquadDraw.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <cmath>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

class Biquad : public EditorTest
{
protected:
    // Delivers and clears what building the default kit posted, so each test starts with nothing
    // recorded.
    Biquad()
    {
        deliver();
        rec.codes.clear();
    }
    ParameterBiquad& stage(int s)
    {
        // Stage 0 is mBiquad1 and any other value mBiquad2, both of instrument 0, partial 0.
        return s == 0 ? *partial(0, 0).mBiquad1 : *partial(0, 0).mBiquad2;
    }
    void pump()
    {
        // Runs queued asynchronous messages for up to 10 ms, such as the editor's refresh, and
        // then hands the pending change message to the recorder.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        rec.deliver();
    }
    // Types text into a slider's box as its editor would commit it.
    static void type(juce::Slider& s, const juce::String& text)
    {
        // A synchronous notification lets the slider's listeners store into the model before type
        // returns, so tests can check the model at once.
        s.setValue(s.getValueFromText(text), juce::sendNotificationSync);
    }

    // Declared after the base members, so model already exists when rec binds to its notifier.
    ChangeRecorder rec{*model->mNotify};
};

double db(double m)
{
    // Amplitude ratio to decibels: 2 gives about 6.02 and 4 about 12.04.
    return 20.0 * std::log10(m);
}

} // namespace

TEST(BiquadTexts, SliderTextsAndTypedValues)
{
    struct Case
    {
        juce::String (*text)(double);
        double (*value)(const juce::String&);
        double position;
        const char* shown;
        const char* typed;
        double typedPosition; // before the slider snaps and limits it
    };
    // Worked pairs: position 227 shows "1008", while typing "1000" gives 226.53, which the slider
    // snaps back to 227. Level position 1 shows "-90", but "-100" maps to 0. Typed "3" gives 100,
    // the same as 0 dB.
    const Case cases[] = {
        {BiquadDraw::freqText, BiquadDraw::freqValue, 0, "20", "20", 0},
        {BiquadDraw::freqText, BiquadDraw::freqValue, 400, "20000", "20000", 400},
        {BiquadDraw::freqText, BiquadDraw::freqValue, 227, "1008", "1000", 226.53},
        {BiquadDraw::qualText, BiquadDraw::qualValue, 0, "0.010", "0.01", 0},
        {BiquadDraw::qualText, BiquadDraw::qualValue, 100, "10.000", "10", 100},
        {BiquadDraw::qualText, BiquadDraw::qualValue, 101, "10.715", "10.715", 101},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 0, "-Inf", "-Inf", 0},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 1, "-90", "-100", 0},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 41, "-23.5", "-23.7", 41},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 77, "-5.75", "-5.75", 77},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 100, "0", "3", 100},
        // Typed NaN counts as no number; infinity keeps the Part's bounds.
        {BiquadDraw::levelText, BiquadDraw::levelValue, 101, "0", "nan", 100},
        {BiquadDraw::levelText, BiquadDraw::levelValue, 100, "0", "-inf", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text(c.position), c.shown) << c.position;
        // The 0.01 tolerance admits fractional positions such as 226.53.
        EXPECT_NEAR(c.value(c.typed), c.typedPosition, 0.01) << c.typed;
    }
    // A typed NaN frequency gives a finite position below 0 and "inf" one above 400. The slider
    // then limits both to its ends, as the stored 20 and 20000 below show.
    EXPECT_TRUE(std::isfinite(BiquadDraw::freqValue("nan")));
    EXPECT_LT(BiquadDraw::freqValue("nan"), 0.0);
    EXPECT_LT(BiquadDraw::qualValue("nan"), 0.0);
    EXPECT_GT(BiquadDraw::freqValue("inf"), 400.0);
}

TEST_F(Biquad, OpeningChangesNothingAndPostsNothing)
{
    stage(0).mFreq = 1000.0f;
    BiquadDraw editor(0, 0, model.get(), 0);
    pump();
    EXPECT_TRUE(rec.codes.empty());
    EXPECT_FLOAT_EQ(stage(0).mFreq, 1000.0f);
    // The model keeps 1000 while the slider sits at 227, which shows 1008; opening does not write
    // the snapped value back.
    EXPECT_DOUBLE_EQ(editor.mSliders[0][BiquadDraw::kFreq]->getValue(), 227.0);
    EXPECT_EQ(editor.mSliders[0][BiquadDraw::kFreq]->getTextFromValue(227.0), "1008");
}

TEST_F(Biquad, TypedValuesStoreWhatTheBoxShows)
{
    BiquadDraw editor(0, 0, model.get(), 0);
    type(*editor.mSliders[0][BiquadDraw::kFreq], "1000");
    EXPECT_DOUBLE_EQ(editor.mSliders[0][BiquadDraw::kFreq]->getValue(), 227.0);
    // The store takes 1008, the value the box shows, not the typed 1000.
    EXPECT_FLOAT_EQ(stage(0).mFreq, 1008.0f);
    pump();
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_biquad});

    auto& freq2 = *editor.mSliders[1][BiquadDraw::kFreq];
    type(freq2, "1000");
    // Whatever the slider snaps to, the stored frequency is its displayed text read back as a
    // float.
    EXPECT_FLOAT_EQ(stage(1).mFreq, freq2.getTextFromValue(freq2.getValue()).getFloatValue());
    type(freq2, "nan");
    EXPECT_DOUBLE_EQ(freq2.getValue(), 0.0);
    EXPECT_FLOAT_EQ(stage(1).mFreq, 20.0f);
    type(freq2, "inf");
    EXPECT_FLOAT_EQ(stage(1).mFreq, 20000.0f);

    auto& level = *editor.mSliders[0][BiquadDraw::kLevel];
    // Ties the level slider's enabled state to the default kit's routing before typing into it.
    ASSERT_TRUE(level.isEnabled() == (partial(0, 0).mBiquadConnect != 1));
    type(level, "-23.7");
    EXPECT_DOUBLE_EQ(level.getValue(), 41.0);
    // -23.7 lands on position 41, whose text is -23.5, and that is what gets stored.
    EXPECT_FLOAT_EQ(stage(0).mLevel, -23.5f);
    type(level, "-Inf");
    // "-Inf" maps to position 0, which stores the floor of -100.
    EXPECT_FLOAT_EQ(stage(0).mLevel, -100.0f);

    auto& q = *editor.mSliders[0][BiquadDraw::kQual];
    type(q, "nan");
    EXPECT_DOUBLE_EQ(q.getValue(), 0.0);
    EXPECT_FLOAT_EQ(stage(0).mQual, 0.01f);

    auto& gain = *editor.mSliders[0][BiquadDraw::kGain];
    type(gain, "7.3");
    // Stored as 7.2, not the typed 7.3, just as the other sliders store what they show.
    EXPECT_FLOAT_EQ(stage(0).mGain, 7.2f);
}

TEST_F(Biquad, ButtonsStoreRoutingTypeAndPartial)
{
    BiquadDraw editor(0, 0, model.get(), 1);
    const int type = stage(0).mType;
    editor.mTypeButtons[0][type]->triggerClick();
    pump();
    // Clicking the type already set stores nothing and keeps its button lit.
    EXPECT_TRUE(rec.codes.empty()); // the type already set
    EXPECT_TRUE(editor.mTypeButtons[0][type]->getToggleState());

    editor.mTypeButtons[1][3]->triggerClick();
    pump();
    EXPECT_EQ(stage(1).mType, 3);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_biquad});

    rec.codes.clear();
    // Routing is a partial field, so it posts chg_partial rather than chg_biquad. In parallel both
    // level sliders are enabled; series disables stage 1's level and label 7.
    editor.mParallelButton->triggerClick();
    pump();
    EXPECT_EQ(partial(0, 0).mBiquadConnect, 0);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_partial});
    EXPECT_TRUE(editor.mSliders[0][BiquadDraw::kLevel]->isEnabled());
    editor.mSeriesButton->triggerClick();
    pump();
    EXPECT_FALSE(editor.mSliders[1][BiquadDraw::kLevel]->isEnabled());
    EXPECT_FALSE(editor.mLabels[7]->isEnabled());

    editor.mThruButtons[0]->triggerClick();
    pump();
    EXPECT_TRUE(stage(0).mThru);

    rec.codes.clear();
    editor.mPartialButtons.at(0)->triggerClick(); // the current partial: re-read, nothing posted
    pump();
    EXPECT_TRUE(rec.codes.empty());
    // Switching partials rebinds the editor's stage pointers, moves the model's current partial
    // and posts chg_kit.
    editor.mPartialButtons.at(4)->triggerClick();
    pump();
    EXPECT_EQ(editor.mPartialIndex, 4);
    EXPECT_EQ(editor.mBiquad[0], partial(0, 4).mBiquad1);
    EXPECT_EQ(model->mCurrentPartial, 4);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_kit});
}

TEST_F(Biquad, RefreshFollowsTheModelAndKeepsStrangeTypesUnlit)
{
    BiquadDraw editor(0, 0, model.get(), 0);
    {
        // Writes under the model's write lock, as another thread would; the editor picks them up
        // during pump.
        const ModelWriteLock lock(model->mLock);
        stage(0).mType = 9; // from a damaged document
        stage(1).setQual(10.0f);
    }
    pump();
    // Type 9 matches none of the seven buttons, so none is lit.
    for (int t = 0; t < 7; ++t)
        EXPECT_FALSE(editor.mTypeButtons[0][t]->getToggleState()) << t;
    // Q 10 sits at position 100, the same as "10.000" in the text table.
    EXPECT_DOUBLE_EQ(editor.mSliders[1][BiquadDraw::kQual]->getValue(), 100.0);
}

// The plot's magnitudes, by the properties of the formulas.
TEST_F(Biquad, PlotMagnitudes)
{
    BiquadDraw editor(0, 0, model.get(), 0);
    ParameterPartial& p = partial(0, 0);
    // Overwrites every field of one stage in a single call.
    auto set = [&](int s, int type, float freq, float q, float gain, float level,
                   bool thru = false) {
        ParameterBiquad& b = stage(s);
        b.mType = type, b.mFreq = freq, b.mQual = q, b.mGain = gain, b.mLevel = level,
        b.mThru = thru;
    };
    auto mag = [&](int curve, double f) {
        for (auto* c : editor.mCBiQuad)
            c->changeParam();
        return editor.curveMagnitude(p, curve, f);
    };
    const ModelWriteLock lock(model->mLock);
    // Stage 1 as a 0 dB peak is flat, so it leaves the combined curve to stage 0.
    p.mBiquadConnect = 1;
    set(1, 4, 1000, 1, 0, 0);

    struct Case
    {
        const char* what;
        int type;
        float freq, q, gain;
        double atFreq, wantDb, tolerance;
    };
    // Worked example: LPF with Q 4 at f0 is 4, about 12.04 dB. A tolerance above 1e6 marks a
    // ceiling rather than a target.
    const Case cases[] = {
        {"PKG at f0 gives its gain", 4, 1000, 2, 12, 1000, 12, 0.01},
        {"PKG cut at f0", 4, 1000, 2, -12, 1000, -12, 0.01},
        {"PKG at 0 dB is flat", 4, 1000, 2, 0, 5000, 0, 1e-9},
        {"HSV high end", 5, 100, 1, 12, 20000, 12, 0.2},
        {"HSV low end", 5, 5000, 1, 12, 20, 0, 0.05},
        {"LSV low end", 6, 5000, 1, -12, 20, -12, 0.2},
        {"LSV high end", 6, 100, 1, -12, 20000, 0, 0.1},
        {"HSV at 0 dB is flat", 5, 1000, 1, 0, 300, 0, 1e-9},
        {"BPF peak 1 at f0", 3, 1000, 3, 0, 1000, 0, 0.01},
        {"BPF shifted by its gain", 3, 1000, 3, 6, 1000, 6, 0.01},
        {"LPF at f0 is Q", 0, 1000, 4, 0, 1000, 20.0 * std::log10(4.0), 0.05},
        {"HPF at f0 is Q", 1, 1000, 4, 0, 1000, 20.0 * std::log10(4.0), 0.05},
        {"Notch at f0 is (near) silent", 2, 1000, 4, 0, 1000, -60, 1e9},
    };
    for (const auto& c : cases) {
        set(0, c.type, c.freq, c.q, c.gain, 0);
        const double got = db(mag(0, c.atFreq));
        if (c.tolerance > 1e6)
            EXPECT_LT(got, c.wantDb) << c.what;
        else
            EXPECT_NEAR(got, c.wantDb, c.tolerance) << c.what;
    }

    // Series: the product of the stages; a bypassed stage counts as 1.
    set(0, 4, 1000, 2, 12, -100);
    set(1, 4, 1000, 2, -6, -100);
    // Series combines the stages as a product: 12 dB and -6 dB make 6 dB.
    EXPECT_NEAR(db(mag(-1, 1000)), 6.0, 0.01);
    EXPECT_NEAR(db(mag(0, 1000)), 12.0, 0.01); // levels count as 1 in series
    stage(1).mThru = true;
    EXPECT_NEAR(db(mag(-1, 1000)), 12.0, 0.01);
    stage(1).mThru = false;

    // Parallel: the level-weighted sum; -100 dB adds nothing.
    p.mBiquadConnect = 0;
    set(0, 4, 1000, 2, 12, -6);
    set(1, 0, 1000, 0.7f, 0, -100);
    // Parallel: stage 0 alone, 10^(-6/20) * 10^(12/20), about 1.995.
    EXPECT_NEAR(mag(-1, 1000), std::pow(10.0, -6.0 / 20) * std::pow(10.0, 12.0 / 20), 1e-6);
    set(1, 3, 1000, 2, 0, 0);
    EXPECT_NEAR(mag(-1, 1000), std::pow(10.0, 6.0 / 20) + 1.0, 1e-3);
    stage(0).mThru = true; // bypassed: its level alone
    EXPECT_NEAR(mag(-1, 1000), std::pow(10.0, -6.0 / 20) + 1.0, 1e-3);
    stage(0).mThru = false;

    // A type outside 0..6 plots flat at its level, without its gain, whatever the plot
    // object held before.
    set(0, 0, 200, 5, 12, 0);
    // Primes the plot object with an LPF at 200 Hz, Q 5 and 12 dB gain, so the checks below show
    // that none of it carries over to type 11.
    mag(0, 1000);
    stage(0).mType = 11;
    EXPECT_NEAR(db(mag(0, 1000)), 0.0, 1e-9);
    EXPECT_NEAR(db(mag(0, 50)), 0.0, 1e-9);
}
