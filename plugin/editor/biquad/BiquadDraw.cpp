/*
 * Edits the two biquad stages of one partial of one instrument, with type buttons, a THRU toggle
 * and four sliders per stage, a parallel/series switch, and a plot of the response. Slider
 * positions map to values through fixed curves: frequency and Q are logarithmic, and level goes
 * through the knob-to-dB table. The same text conversions serve both the value boxes and the
 * writes to the model. Each edit takes the model's write lock, changes the ParameterBiquad and
 * recomputes the matching CBiQuad. update() reads the model under the read lock and sets the
 * controls without notifications.
 */
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/processor/ParameterDocument.h"

#include "plugin/editor/common/GraphCoordinates.h"
#include "plugin/editor/common/TypedText.h"

#include <cmath>

namespace korvo::plg {

using editor::truncCoord;

namespace {

// The single-precision steps of the slider texts: position to float, power or logarithm in
// double, result to float again.
float powf10(double exponent)
{
    return float(std::pow(10.0, exponent));
}
float log10Single(double x)
{
    return float(std::log10(double(float(x))));
}

// A typed number; NaN counts as no number at all.
double typedNumber(const juce::String& text)
{
    const double x = ParameterDocument::readDouble(text);
    return std::isnan(x) ? 0.0 : x;
}

const char* const kTypeTexts[7] = {"LPF", "HPF", "Notch", "BPF", "PKG", "HSV", "LSV"};
// Creation order and places of a stage's type buttons (stage 2 is 210 pixels lower).
const struct
{
    // type indexes kTypeTexts and mTypeButtons; x and y place the button of stage 1.
    int type, x, y;
} kTypePlaces[7] = {{4, 88, 72},  {5, 32, 136}, {6, 88, 136}, {0, 32, 104},
                    {1, 88, 104}, {3, 32, 168}, {2, 88, 168}};
const char* const kSliderTexts[4] = {"Freq", "Q", "Gain", "Level"};

} // namespace

juce::String BiquadDraw::freqText(double v)
{
    // Position 0..400 spans 10^1.30103, about 20 Hz, to 10^4.30103, about 20000 Hz, at 0.0075
    // decades per step. For example, position 200 gives about 632 Hz.
    const float f = powf10(0.0075 * double(float(v)) + 1.30103);
    return juce::String(truncCoord(f));
}

double BiquadDraw::freqValue(const juce::String& text)
{
    // Inverse of freqText: typed 1000 gives (3 - 1.30103) / 0.0075, about 226.5. Zero, negative or
    // unreadable text becomes 1e-10, which maps to about -1507.
    double x = typedNumber(text);
    if (x <= 0.0)
        x = 1e-10;
    return double(float((log10Single(x) - 1.30103) / 0.0075));
}

juce::String BiquadDraw::qualText(double v)
{
    // Position 0 gives 0.01, about 66.7 gives 1, 100 gives 10 and 101 gives about 10.7, all shown
    // with three decimals.
    return juce::String(double(powf10(0.03 * double(float(v)) - 2.0)), 3);
}

double BiquadDraw::qualValue(const juce::String& text)
{
    // Inverse of qualText: typed 1 gives (0 + 2) / 0.03, about 66.7. Non-positive text is taken as
    // 1e-10.
    double x = typedNumber(text);
    if (x <= 0.0)
        x = 1e-10;
    return double(float((log10Single(x) + 2.0) / 0.03));
}

juce::String BiquadDraw::levelText(double v)
{
    // Positions of 0 and below read -Inf, positions over 100 read 0, and 1..100 show their table
    // entry in dB.
    const int k = truncCoord(v);
    if (k <= 0)
        return "-Inf";
    if (k > 100)
        return juce::String(0);
    return juce::String(KorvoParameter::prmKnobToDb[k]);
}

int BiquadDraw::levelPosition(float db)
{
    // Returns the first step whose table entry is not below db. -100 dB and less give 0, 0 dB and
    // more give 100, and NaN fails every test and gives 100.
    if (db <= -100.0f)
        return 0;
    if (db >= 0.0f)
        return 100;
    for (int k = 0; k <= 100; ++k)
        if (db <= KorvoParameter::prmKnobToDb[k])
            return k;
    return 100; // NaN
}

double BiquadDraw::levelValue(const juce::String& text)
{
    if (text == "-Inf")
        return 0.0;
    return levelPosition(float(typedNumber(text)));
}

float BiquadDraw::plotX(double f)
{
    // Logarithmic axis: 20 Hz at kPlotX, 20 kHz at kPlotX + kPlotW, and 2 kHz two thirds across,
    // since log10(100) / log10(1000) is 2/3.
    return float(kPlotX + kPlotW * std::log10(f / 20.0) / std::log10(20000.0 / 20.0));
}

float BiquadDraw::plotY(double db)
{
    // Linear dB axis: +30 dB at kPlotY, -30 dB at the bottom edge, and 0 dB in the middle.
    return float(kPlotY + kPlotH - (db + 30.0) * kPlotH / 60.0);
}

// Instrument and partial are clamped to 0..15 and 0..7; biquad is kept as given.
BiquadDraw::BiquadDraw(int inst, int partial, KorvoParameter* model, int biquad)
    : mInstIndex(juce::jlimit(0, 15, inst)), mPartialIndex(juce::jlimit(0, 7, partial)),
      mStageIndex(biquad), mModel(model)
{
    // takeStages must come first, because the CBiQuad objects and change listeners below are built
    // on the stage pointers it sets.
    takeStages();
    {
        const ModelReadLock lock(mModel->mLock);
        mCBiQuad[0] = new CBiQuad(mBiquad[0]);
        mCBiQuad[1] = new CBiQuad(mBiquad[1]);
    }
    mBiquad[0]->mNotify->addChangeListener(this);
    mBiquad[1]->mNotify->addChangeListener(this);

    mPartialButtons.makeFirstSeven(*this, this);
    mPartialButtons.makeEighth(*this, this);
    for (int s = 0; s < 2; ++s) {
        auto& g = mGroups[s];
        g = std::make_unique<juce::GroupComponent>("",
                                                   juce::translate(s == 0 ? "BiQuad1" : "BiQuad2"));
        addAndMakeVisible(*g);
        g->setBounds(16, 48 + 210 * s, 568, 168);
        g->setColour(juce::GroupComponent::textColourId, juce::Colour(0x80ffffffu));
    }
    for (int s = 0; s < 2; ++s) {
        auto& b = mThruButtons[s];
        b = std::make_unique<juce::TextButton>(juce::translate("THRU"));
        addAndMakeVisible(*b);
        b->setBounds(32, 72 + 210 * s, 54, 30);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff909090u));
        if (s == 0) {
            b->setColour(juce::TextButton::textColourOffId, juce::Colour(0x80ffffffu));
            b->setColour(juce::TextButton::textColourOnId, juce::Colour(0x80ffffffu));
        }
        b->addListener(this);
    }
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 7; ++i) {
            const auto& place = kTypePlaces[i];
            auto b = std::make_unique<juce::TextButton>(juce::translate(kTypeTexts[place.type]));
            addAndMakeVisible(*b);
            b->setBounds(place.x, place.y + 210 * s, 56, 32);
            // Radio groups 2 and 3 keep one type selected per stage. mTypeButtons finds a button
            // by its type, while mTypeButtonsOwned keeps creation order.
            b->setRadioGroupId(2 + s);
            b->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                 juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
            envparts::colourTextButton(*b, 0xff263238u, 0xff4a5f6au);
            b->addListener(this);
            mTypeButtons[s][place.type] = b.get();
            mTypeButtonsOwned[size_t(s * 7 + i)] = std::move(b);
        }
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 4; ++k) {
            auto l = std::make_unique<juce::Label>("", juce::translate(kSliderTexts[k]));
            addAndMakeVisible(*l);
            l->setBounds(176, 72 + 210 * s + 32 * k, 47, 24);
            l->setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
            l->setJustificationType(juce::Justification::centredRight);
            l->setEditable(false, false, false);
            l->setColour(juce::Label::textColourId, juce::Colour(0x80ffffffu));
            mLabels[size_t(s * 4 + k)] = std::move(l);
        }
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 4; ++k) {
            auto sl = std::make_unique<juce::Slider>();
            addAndMakeVisible(*sl);
            sl->setBounds(232, 64 + 210 * s + 32 * k, 343, 40);
            sl->setSliderStyle(juce::Slider::LinearHorizontal);
            sl->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 60, 20);
            sl->setColour(juce::Slider::textBoxTextColourId, juce::Colour(0x80ffffffu));
            switch (k) {
            case kFreq:
                // Stage 1's frequency moves in whole steps and stage 2's moves freely. Stage 2's Q
                // starts at position 9, about 0.019.
                sl->setRange(0.0, 400.0, s == 0 ? 1.0 : 0.0);
                break;
            case kQual:
                sl->setRange(s == 0 ? 0.0 : 9.0, 101.0, 1.0);
                break;
            case kGain:
                sl->setRange(-20.0, 20.0, 0.4);
                sl->setNumDecimalPlacesToDisplay(1);
                break;
            default:
                sl->setRange(0.0, 100.0, 1.0);
                break;
            }
            sl->addListener(this);
            mSliders[s][k] = sl.get();
            mSlidersOwned[size_t(s * 4 + k)] = std::move(sl);
        }
    mParallelButton = std::make_unique<juce::TextButton>(juce::translate("PARALLEL"));
    mSeriesButton = std::make_unique<juce::TextButton>(juce::translate("SERIES"));
    for (auto* b : {mParallelButton.get(), mSeriesButton.get()}) {
        addAndMakeVisible(*b);
        b->setRadioGroupId(5);
        envparts::colourTextButton(*b, 0xff263238u, 0xff4a5f6au);
        b->addListener(this);
    }
    mParallelButton->setBounds(225, 227, 72, 24);
    mParallelButton->setConnectedEdges(juce::Button::ConnectedOnRight);
    mSeriesButton->setBounds(297, 227, 72, 24);
    mSeriesButton->setConnectedEdges(juce::Button::ConnectedOnLeft);

    // The converters are set after the ranges, and updateText() makes each box show the converted
    // text at once instead of the raw position.
    for (int s = 0; s < 2; ++s) {
        mSliders[s][kFreq]->textFromValueFunction = freqText;
        mSliders[s][kFreq]->valueFromTextFunction = freqValue;
        mSliders[s][kQual]->textFromValueFunction = qualText;
        mSliders[s][kQual]->valueFromTextFunction = qualValue;
        mSliders[s][kLevel]->textFromValueFunction = levelText;
        mSliders[s][kLevel]->valueFromTextFunction = levelValue;
        for (auto* sl : mSliders[s])
            sl->updateText();
        // A click flips the toggle itself, so buttonClicked reads the new state.
        mThruButtons[s]->setClickingTogglesState(true);
    }
    setSize(587, 750);
    update();
}

BiquadDraw::~BiquadDraw()
{
    mBiquad[0]->mNotify->removeChangeListener(this);
    mBiquad[1]->mNotify->removeChangeListener(this);
    delete mCBiQuad[0];
    delete mCBiQuad[1];
}

void BiquadDraw::takeStages()
{
    // Only pointers are taken, without a lock, so the sliders and the plot then work on the
    // partial's own stage objects.
    ParameterPartial* p = mModel->mInst[mInstIndex]->mPartial[mPartialIndex];
    mBiquad[0] = p->mBiquad1;
    mBiquad[1] = p->mBiquad2;
}

void BiquadDraw::update()
{
    bool series;
    {
        // Model values go back to slider positions: frequency and Q through their text form and
        // freqValue or qualValue, a NaN gain as 0, and level through levelPosition.
        const ModelReadLock lock(mModel->mLock);
        for (int s = 0; s < 2; ++s) {
            const ParameterBiquad& b = *mBiquad[s];
            for (int t = 0; t < 7; ++t)
                mTypeButtons[s][t]->setToggleState(t == b.mType, juce::dontSendNotification);
            // A slider whose value box is being typed in keeps it until the edit ends.
            const double values[4] = {
                freqValue(juce::String(b.mFreq)), qualValue(juce::String(b.mQual)),
                std::isnan(b.mGain) ? 0.0 : double(b.mGain), double(levelPosition(b.mLevel))};
            for (int k = 0; k < 4; ++k)
                editor::refreshValue(*mSliders[s][k], values[k]);
            mThruButtons[s]->setToggleState(b.mThru, juce::dontSendNotification);
        }
        // Series mode (connect value 1) disables both level sliders and their labels, since
        // curveMagnitude then takes every level as 1.
        series = mModel->mInst[mInstIndex]->mPartial[mPartialIndex]->mBiquadConnect == 1;
    }
    for (int s = 0; s < 2; ++s) {
        mSliders[s][kLevel]->setEnabled(!series);
        mLabels[size_t(s * 4 + kLevel)]->setEnabled(!series);
    }
    mParallelButton->setToggleState(!series, juce::dontSendNotification);
    mSeriesButton->setToggleState(series, juce::dontSendNotification);
    mPartialButtons.light(mPartialIndex);
    repaint();
}

// Builds fresh CBiQuad objects for the new partial. changeParialSelectButton instead repoints the
// existing ones and also makes the partial current in the model.
void BiquadDraw::changePartial(int partial)
{
    mPartialIndex = juce::jlimit(0, 7, partial);
    takeStages();
    delete mCBiQuad[0];
    delete mCBiQuad[1];
    {
        const ModelReadLock lock(mModel->mLock);
        mCBiQuad[0] = new CBiQuad(mBiquad[0]);
        mCBiQuad[1] = new CBiQuad(mBiquad[1]);
    }
    update();
    repaint();
}

void BiquadDraw::changeParialSelectButton(int partial)
{
    mPartialIndex = juce::jlimit(0, 7, partial);
    takeStages();
    {
        const ModelReadLock lock(mModel->mLock);
        for (int s = 0; s < 2; ++s) {
            mCBiQuad[s]->mParam = mBiquad[s];
            mCBiQuad[s]->changeParam();
        }
    }
    update();
    repaint();
    envparts::selectCurrentPartial(*mModel, mPartialIndex);
}

void BiquadDraw::changeTypeButton(int stage, int type)
{
    if (stage < 0 || stage > 1)
        return;
    // The buttons change first. A type outside 0..6 leaves every button off and the model
    // unchanged, though the stage is still recomputed.
    for (int t = 0; t < 7; ++t)
        mTypeButtons[stage][t]->setToggleState(t == type, juce::dontSendNotification);
    {
        const ModelWriteLock lock(mModel->mLock);
        if (type >= 0 && type <= 6)
            mBiquad[stage]->setType(type);
        mCBiQuad[stage]->changeParam();
    }
    repaint();
}

void BiquadDraw::changeSlider(int stage, int kind)
{
    if (stage < 0 || stage > 1 || kind < 0 || kind > 3)
        return;
    const juce::Slider& sl = *mSliders[stage][kind];
    // Frequency and Q are written as the number their value box shows, read back as a float, so
    // the model holds the displayed value.
    const double value = sl.getValue();
    {
        const ModelWriteLock lock(mModel->mLock);
        ParameterBiquad& b = *mBiquad[stage];
        switch (kind) {
        case kFreq: {
            const float f = freqText(value).getFloatValue();
            // Results out of range leave the model untouched: frequency must lie in [20, 22000) Hz
            // and Q in (0, 100).
            if (20.0f <= f && f < 22000.0f)
                b.setFreq(f);
            break;
        }
        case kQual: {
            const float q = qualText(value).getFloatValue();
            if (0.0f < q && q < 100.0f)
                b.setQual(q);
            break;
        }
        case kGain:
            if (ParameterBiquad::minGain <= value && value <= ParameterBiquad::maxGain)
                b.setGain(float(value));
            break;
        default: {
            // Positions below 0 store -100 dB and positions above 100 store 0 dB; the others store
            // their table entry.
            const int k = truncCoord(value);
            b.setLevel(k < 0 ? -100.0f : k > 100 ? 0.0f : KorvoParameter::prmKnobToDb[k]);
            break;
        }
        }
        mCBiQuad[stage]->changeParam();
    }
    repaint();
}

bool BiquadDraw::findSlider(const juce::Slider* s, int& stage, int& kind) const
{
    for (stage = 0; stage < 2; ++stage)
        for (kind = 0; kind < 4; ++kind)
            if (mSliders[stage][kind] == s)
                return true;
    return false;
}

void BiquadDraw::sliderValueChanged(juce::Slider* s)
{
    int stage, kind;
    if (findSlider(s, stage, kind))
        changeSlider(stage, kind);
}

void BiquadDraw::buttonClicked(juce::Button* b)
{
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 7; ++t)
            if (mTypeButtons[s][t] == b) {
                changeTypeButton(s, t);
                return;
            }
    for (int s = 0; s < 2; ++s)
        if (b == mThruButtons[s].get()) {
            {
                const ModelWriteLock lock(mModel->mLock);
                mBiquad[s]->setThru(b->getToggleState());
            }
            update();
            repaint();
            return;
        }
    if (b == mParallelButton.get() || b == mSeriesButton.get()) {
        {
            const ModelWriteLock lock(mModel->mLock);
            // SERIES writes 1 and PARALLEL writes 0; update() then enables or disables the level
            // sliders to match.
            mModel->mInst[mInstIndex]->mPartial[mPartialIndex]->setBiquadConnect(
                b == mSeriesButton.get() ? 1 : 0);
        }
        update();
        repaint();
        return;
    }
    if (const int k = mPartialButtons.indexOf(b); k >= 0)
        changeParialSelectButton(k);
}

void BiquadDraw::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44u));
    g.setColour(juce::Colours::grey);
    for (double f : {100.0, 1000.0, 10000.0})
        g.drawText(juce::String(f), truncCoord(plotX(f) - 25.0f), kPlotY + kPlotH, 50, 16,
                   juce::Justification::centred);
    for (int db = -30; db <= 30; db += 10)
        g.drawText(juce::String(db), 0, truncCoord(plotY(db) - 8.0f), 30, 16,
                   juce::Justification::right);
    g.drawText("[dB]", 0, 428, 50, 16, juce::Justification::centred);
    g.drawText("[Hz]", 556, 704, 50, 16, juce::Justification::centred);
    // Vertical lines go at 20..90 Hz, then 100..900 Hz and 1000..9000 Hz. 10 Hz is skipped because
    // it lies left of the 20 Hz edge.
    for (double decade : {10.0, 100.0, 1000.0})
        for (int m = decade == 10.0 ? 2 : 1; m <= 9; ++m) {
            const float x = plotX(decade * m);
            editor::drawDottedLine(g, x, float(kPlotY), x, float(kPlotY + kPlotH));
        }
    editor::drawDottedLine(g, plotX(10000.0), float(kPlotY), plotX(10000.0),
                           float(kPlotY + kPlotH));
    // Horizontal lines stop at +20 dB, since +30 dB is the top of the frame drawn next.
    for (int db = -30; db <= 20; db += 10)
        editor::drawDottedLine(g, float(kPlotX), plotY(db), float(kPlotX + kPlotW), plotY(db));
    g.drawRect(kPlotX, kPlotY, kPlotW, kPlotH, 1);
    // The curves are clipped to the plot box, and the read lock is held while all three are
    // computed.
    g.reduceClipRegion(kPlotX, kPlotY, kPlotW, kPlotH);
    const ModelReadLock lock(mModel->mLock);
    for (int curve : {0, 1, -1})
        drawGraphOne(mPartialIndex, curve, g, {});
}

// Repoints and recomputes both CBiQuad objects for the given partial on every call, so the plot
// follows the model as read under the caller's lock.
void BiquadDraw::drawGraphOne(int partial, int curve, juce::Graphics& g, juce::Rectangle<float>)
{
    ParameterPartial* p = mModel->mInst[mInstIndex]->mPartial[juce::jlimit(0, 7, partial)];
    ParameterBiquad* stages[2] = {p->mBiquad1, p->mBiquad2};
    for (int s = 0; s < 2; ++s) {
        mCBiQuad[s]->mParam = stages[s];
        mCBiQuad[s]->changeParam();
    }
    if (curve == 0 || curve == 1)
        g.setColour(stages[curve]->mThru ? juce::Colours::grey : juce::Colours::lightgrey);
    else
        g.setColour(mCombinedColour);
    const juce::Rectangle<int> frame(kPlotX, kPlotY, kPlotW, kPlotH);
    double prevX = 0.0, prevY = 0.0;
    // Takes one sample per pixel column, edges included, and joins each sample to the one before
    // by a clipped line.
    for (int x = kPlotX; x <= kPlotX + kPlotW; ++x) {
        const double y = plotY(20.0 * std::log10(curveMagnitude(*p, curve, frequencyAt(x))));
        if (x > kPlotX)
            editor::drawClippedLine(g, prevX, prevY, x, y, frame);
        prevX = x;
        prevY = y;
    }
}

double BiquadDraw::frequencyAt(int x)
{
    // Inverse of plotX: kPlotX gives 20 Hz and kPlotX + kPlotW gives 20000 Hz.
    return 20.0 * std::pow(10.0, (x - kPlotX) * std::log10(20000.0 / 20.0) / kPlotW);
}

double BiquadDraw::curveMagnitude(const ParameterPartial& p, int curve, double f) const
{
    const ParameterBiquad* stages[2] = {p.mBiquad1, p.mBiquad2};
    const bool series = p.mBiquadConnect == 1;
    double gk[2], lk[2], h[2];
    for (int s = 0; s < 2; ++s) {
        const ParameterBiquad& b = *stages[s];
        // PKG and the shelves carry their gain in the coefficients; other types (and types
        // outside 0..6, drawn flat) take none.
        gk[s] = b.mType >= 0 && b.mType <= 3 ? std::pow(10.0, double(b.mGain) / 20.0) : 1.0;
        // Levels count only in parallel. There, -100 dB or less is silence and other values
        // convert from dB; for example, -6 dB gives about 0.501.
        lk[s] =
            series ? 1.0 : (b.mLevel <= -100.0f ? 0.0 : std::pow(10.0, double(b.mLevel) / 20.0));
        h[s] = mCBiQuad[s]->magnitude(f);
    }
    double m;
    if (curve == 0 || curve == 1) {
        // A single stage's curve includes its level and gain but not THRU, which only its colour
        // shows.
        m = lk[curve] * gk[curve] * h[curve];
    } else {
        double r[2];
        // In the combination a THRU stage passes 1. Series multiplies the stages and parallel sums
        // them weighted by level; for example, two unity stages at 0 dB give 2, about +6 dB.
        for (int s = 0; s < 2; ++s)
            r[s] = stages[s]->mThru ? 1.0 : gk[s] * h[s];
        m = series ? r[0] * r[1] : lk[0] * r[0] + lk[1] * r[1];
    }
    // Zero, negative and NaN magnitudes become 1e-14, so the logarithm gives -280 dB, far below
    // the plot, instead of infinity or NaN.
    return m > 0.0 ? m : 1e-14; // NaN too
}

} // namespace korvo::plg
