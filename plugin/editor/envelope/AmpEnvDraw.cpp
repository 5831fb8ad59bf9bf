/*
 * Edits a partial's oscillator amplitude envelope and VCA envelope in one graph, with buttons for
 * the partial, the shown curves, the lowest dB of the scale and the time scale. The owner holds
 * that state; update copies it into the buttons and mYmin, and refreshGraph copies it into the
 * graph. The inner DrawEnv reads the owner on each mouse event and paint, so a toggle applies at
 * once.
 */
#include "plugin/editor/envelope/AmpEnvDraw.h"

namespace korvo::plg {

// Lowest dB of the scale for each Ymin button, by index; the last one, -100, is labelled -Inf.
const float AmpEnvDraw::_YminTblValue[6] = {-12.0f, -24.0f, -36.0f, -48.0f, -60.0f, -100.0f};

AmpEnvDraw::DrawEnv::~DrawEnv() = default;

// Built afresh on each mouse event from the owner's flags, so a shown toggle applies to the next
// press.
DrawEnvGraph::EditRules AmpEnvDraw::DrawEnv::rules() const
{
    const AmpEnvDraw& o = *mOwner;
    EditRules r;
    r.model = o.mModel;
    ParamEnvelope* amp = o.mAmpEnv[o.mPartialIndex];
    ParamEnvelope* vca = o.mVcaEnv[o.mPartialIndex];
    // pressOrder lists the amp curve first, each with its shown flag. Hover prefers the VCA curve
    // and added points go to the amp curve; both are null when neither curve is shown.
    r.pressOrder = {{amp, o.mShowAmp}, {vca, o.mShowVca}};
    r.hoverCurve = o.mShowVca ? vca : (o.mShowAmp ? amp : nullptr);
    r.addTarget = o.mShowAmp ? amp : (o.mShowVca ? vca : nullptr);
    r.refuseNearPoint = false;
    r.addCap = 0.0f;
    return r;
}

void AmpEnvDraw::DrawEnv::mouseMove(const juce::MouseEvent& e)
{
    editMouseMove(e, rules());
}
void AmpEnvDraw::DrawEnv::mouseDown(const juce::MouseEvent& e)
{
    editMouseDown(e, rules());
}
void AmpEnvDraw::DrawEnv::mouseDrag(const juce::MouseEvent& e)
{
    editMouseDrag(e, rules());
}
void AmpEnvDraw::DrawEnv::mouseUp(const juce::MouseEvent&)
{
    editMouseUp();
}

void AmpEnvDraw::DrawEnv::paint(juce::Graphics& g)
{
    AmpEnvDraw& o = *mOwner;
    o.refreshGraph();
    drawTics(g);
    drawLabel(g, o.mViewport->getViewArea(), false);
    const ModelReadLock lock(o.mModel->mLock);
    const struct
    {
        ParamEnvelope* env;
        bool shown;
        juce::Colour colour;
    } curves[2] = {{o.mAmpEnv[o.mPartialIndex], o.mShowAmp, o.mAmpColour},
                   {o.mVcaEnv[o.mPartialIndex], o.mShowVca, o.mVcaColour}};
    for (const auto& c : curves) {
        if (c.shown) {
            drawMark(g, c.colour, c.env);
            drawLine(g, c.colour, c.env);
        } else {
            // A hidden curve is still drawn, at alpha 0x40, but without its point marks.
            drawLine(g, c.colour.withAlpha(juce::uint8(0x40)), c.env);
        }
    }
}

// inst is limited to 0..15 and partial to 0..7 before any lookup.
AmpEnvDraw::AmpEnvDraw(int inst, int partial, KorvoParameter* model, ParamEnvelope::env_type_e type)
    : mInstIndex(juce::jlimit(0, 15, inst)), mPartialIndex(juce::jlimit(0, 7, partial)),
      mModel(model), mEnvType(type)
{
    takeCurves();
    // The destructor removes the listener from the broadcaster at the same mInstIndex.
    mModel->mInst[mInstIndex]->mNotify->addChangeListener(this);

    using namespace envparts;
    mGraph = new DrawEnv(this);
    mPartialButtons.makeEighth(*this, this);
    mViewport = makeViewport(*this, mGraph);
    mAmpButton = makeToggle(*this, this, "OSCAmp", {0, 33, 88, 24}, 3, 0, mAmpColour.getARGB());
    mVcaButton = makeToggle(*this, this, "VCA", {0, 65, 88, 24}, 3, 0, mVcaColour.getARGB());
    static const char* yminTexts[6] = {"-12", "-24", "-36", "-48", "-60", "-Inf"};
    for (int i = 0; i < 6; ++i)
        mYminButtons[size_t(i)] = makeToggle(*this, this, yminTexts[i], {6, 232 + 24 * i, 63, 24},
                                             1, columnEdges(i, 6), 0x80ffffffu);
    makeTimeButtons(*this, this, mTimeButtons, 155);
    mPartialButtons.makeFirstSeven(*this, this);
    mAmpButton->setToggleState(true, juce::dontSendNotification);
    mYminButtons[5]->setToggleState(true, juce::dontSendNotification);

    setSize(790, 420);
    setWantsKeyboardFocus(true);
    mYminIndex = 5;
    mTimeIndex = 8;
    mYmax = 0.0f;
    mYmin = -100.0f;
    // Only the curve matching the envelope type starts shown; a type that is neither of the two
    // shows no curve.
    mShowAmp = type == ParamEnvelope::env_osc_amp;
    mShowVca = type == ParamEnvelope::env_vca;
    mAmpButton->setToggleState(mShowAmp, juce::dontSendNotification);
    mVcaButton->setToggleState(mShowVca, juce::dontSendNotification);
    mGraph->unitKind = 2;
    update();
    refreshGraph();
}

AmpEnvDraw::~AmpEnvDraw()
{
    mModel->mInst[mInstIndex]->mNotify->removeChangeListener(this);
}

void AmpEnvDraw::takeCurves()
{
    const ModelReadLock lock(mModel->mLock);
    // Pointers for all eight partials are cached, so a later partial change only needs
    // mPartialIndex while those envelope objects stay the same.
    for (int k = 0; k < 8; ++k) {
        ParameterPartial* p = mModel->mInst[mInstIndex]->mPartial[k];
        mAmpEnv[k] = p->mOsc->mAmpEnv;
        mVcaEnv[k] = p->mVca->mVcaEnv;
    }
}

void AmpEnvDraw::refreshGraph()
{
    mGraph->refresh(mYmax, mYmin, mTimeIndex, false, *mViewport);
}

void AmpEnvDraw::update()
{
    envparts::sizeGraph(*mGraph, *mViewport, mTimeIndex);
    mAmpButton->setToggleState(mShowAmp, juce::dontSendNotification);
    mVcaButton->setToggleState(mShowVca, juce::dontSendNotification);
    envparts::lightButton(mTimeButtons, mTimeIndex);
    // mYmin follows mYminIndex only here, so an index change must pass through update before
    // refreshGraph.
    mYmin = _YminTblValue[mYminIndex];
    envparts::lightButton(mYminButtons, mYminIndex);
    mPartialButtons.light(mPartialIndex);
}

void AmpEnvDraw::changePartial(int partial)
{
    mPartialIndex = juce::jlimit(0, 7, partial);
    takeCurves();
    update();
    repaint();
}

void AmpEnvDraw::paint(juce::Graphics& g)
{
    envparts::paintEditor(g, *mViewport, *mGraph);
}

bool AmpEnvDraw::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    int ymin = mYminIndex;
    int time = mTimeIndex;
    // Up and Down step the Ymin index through 0..5, and Left and Right step the time index through
    // 0..13; at an end the key is not consumed.
    if (code == juce::KeyPress::upKey)
        ymin = std::max(0, ymin - 1);
    else if (code == juce::KeyPress::downKey)
        ymin = std::min(5, ymin + 1);
    else if (code == juce::KeyPress::leftKey)
        time = std::max(0, time - 1);
    else if (code == juce::KeyPress::rightKey)
        time = std::min(13, time + 1);
    if (ymin == mYminIndex && time == mTimeIndex)
        return false;
    mYminIndex = ymin;
    mTimeIndex = time;
    update();
    refreshGraph();
    repaint();
    return true;
}

void AmpEnvDraw::buttonClicked(juce::Button* b)
{
    // Unlike changePartial, this path does not re-read the curve pointers; k also goes to
    // envparts::selectCurrentPartial.
    if (const int k = mPartialButtons.indexOf(b); k >= 0) {
        mPartialIndex = k;
        update();
        refreshGraph();
        repaint();
        envparts::selectCurrentPartial(*mModel, k);
        return;
    }
    if (b == mAmpButton.get() || b == mVcaButton.get()) {
        if (b == mAmpButton.get())
            mShowAmp = b->getToggleState();
        else
            mShowVca = b->getToggleState();
        refreshGraph();
        repaint();
        return;
    }
    if (const int i = envparts::indexOf(mYminButtons, b); i >= 0) {
        // Only a click that leaves the button on changes the scale.
        if (b->getToggleState()) {
            mYminIndex = i;
            update();
            refreshGraph();
            repaint();
        }
        return;
    }
    if (const int i = envparts::indexOf(mTimeButtons, b); i >= 0) {
        mTimeIndex = i;
        update();
        refreshGraph();
        repaint();
    }
}

void AmpEnvDraw::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int code = mModel->mNotify->getChangeType();
    // Other change types leave the window as it is.
    if (code == ParamterNotify::chg_partial || code == ParamterNotify::chg_osc ||
        code == ParamterNotify::chg_vca) {
        update();
        repaint();
    }
}

} // namespace korvo::plg
