/*
 * Holds the machinery the frequency and pitch envelope editors share. The nested graph edits and
 * draws only the current partial's curve, one of eight cached from the instrument, while the
 * editor keeps the scale, axis, span and partial state the graph is refreshed from. Keys and
 * buttons change that state by index, then call update() to rederive the axis ends and light the
 * buttons, refreshGraph() to pass the values to the graph, and repaint(). A derived editor builds
 * its components and calls finishConstruction() last, and the instrument's notifier is listened to
 * from construction to destruction.
 */
#include "plugin/editor/envelope/ScaleEnvDraw.h"

#include "plugin/editor/envelope/PitchEnvDraw.h"

namespace korvo::plg {

// The rules are rebuilt on every mouse event, so an edit always goes to the partial selected at
// that moment. Presses try only that one curve, and a new point is refused near an existing one.
DrawEnvGraph::EditRules ScaleEnvDraw::CurveGraph::rules() const
{
    EditRules r;
    r.model = mOwner->mModel;
    ParamEnvelope* env = mOwner->mCurves[mOwner->mPartialIndex];
    r.pressOrder = {{env, true}};
    r.hoverCurve = env;
    r.addTarget = env;
    r.refuseNearPoint = true;
    r.addCap = mOwner->mAddCap;
    return r;
}

void ScaleEnvDraw::CurveGraph::mouseMove(const juce::MouseEvent& e)
{
    editMouseMove(e, rules());
}
void ScaleEnvDraw::CurveGraph::mouseDown(const juce::MouseEvent& e)
{
    editMouseDown(e, rules());
}
void ScaleEnvDraw::CurveGraph::mouseDrag(const juce::MouseEvent& e)
{
    editMouseDrag(e, rules());
}
void ScaleEnvDraw::CurveGraph::mouseUp(const juce::MouseEvent&)
{
    editMouseUp();
}

// Refreshing first keeps the graph's scale in step with the owner's state before anything is
// drawn. The read lock covers only the drawing that reads the envelope.
void ScaleEnvDraw::CurveGraph::paint(juce::Graphics& g)
{
    ScaleEnvDraw& o = *mOwner;
    o.refreshGraph();
    drawTics(g);
    drawLabel(g, o.mViewport->getViewArea(), false);
    const ModelReadLock lock(o.mModel->mLock);
    ParamEnvelope* env = o.mCurves[o.mPartialIndex];
    drawMark(g, o.mColour, env);
    drawLine(g, o.mColour, env);
}

// The indices are clamped to 0..15 and 0..7, which keeps mCurves[mPartialIndex] in range; for
// example, partial 9 becomes 7.
ScaleEnvDraw::ScaleEnvDraw(int inst, int partial, KorvoParameter* model, const Setup& setup)
    : mInstIndex(juce::jlimit(0, 15, inst)), mPartialIndex(juce::jlimit(0, 7, partial)),
      mModel(model), mYmax(PitchEnvDraw::_YmaxTblValue[setup.ymaxIndex]),
      mYmin(PitchEnvDraw::_YminTblValue[setup.yminIndex]), mYmaxIndex(setup.ymaxIndex),
      mYminIndex(setup.yminIndex), mColour(setup.colour), mAddCap(setup.addCap),
      mUnitKind(setup.unitKind)
{
    mModel->mInst[mInstIndex]->mNotify->addChangeListener(this);
}

ScaleEnvDraw::~ScaleEnvDraw()
{
    mModel->mInst[mInstIndex]->mNotify->removeChangeListener(this);
}

// The graph and buttons must already exist, because update() and refreshGraph() use them. Keyboard
// focus is needed for the arrow keys to reach keyPressed.
void ScaleEnvDraw::finishConstruction()
{
    mGraph->unitKind = mUnitKind;
    takeCurves();
    setSize(970, 410);
    setWantsKeyboardFocus(true);
    update();
    refreshGraph();
}

// All eight partials' curves are taken at once, so a partial switch only changes mPartialIndex and
// reads mCurves instead of the model.
void ScaleEnvDraw::takeCurves()
{
    const ModelReadLock lock(mModel->mLock);
    for (int k = 0; k < 8; ++k)
        mCurves[k] = curveOf(*mModel->mInst[mInstIndex]->mPartial[k]);
}

std::unique_ptr<juce::GroupComponent> ScaleEnvDraw::makeGroup(juce::Rectangle<int> bounds)
{
    auto g = std::make_unique<juce::GroupComponent>("", juce::translate("Y Scale"));
    addAndMakeVisible(*g);
    g->setBounds(bounds);
    g->setColour(juce::GroupComponent::textColourId, juce::Colour(0xff909090u));
    g->setTextLabelPosition(juce::Justification::centred);
    return g;
}

void ScaleEnvDraw::makeAxisButtons()
{
    // Both buttons are made without bounds; placeAxisButtons positions them from resized(). They
    // share radio group 1, and only the Log button's state is read for the axis.
    mLogButton = envparts::makeToggle(*this, this, "Log", {}, 1, juce::Button::ConnectedOnBottom,
                                      0xff909090u);
    mLinearButton = envparts::makeToggle(*this, this, "Linear", {}, 1, juce::Button::ConnectedOnTop,
                                         0xff909090u);
}

void ScaleEnvDraw::placeAxisButtons(int y)
{
    // Nothing is placed until makeAxisButtons has run.
    if (mLogButton == nullptr)
        return;
    mLogButton->setBounds(4, y, 80, 24);
    mLinearButton->setBounds(4, y + 24, 80, 24);
}

void ScaleEnvDraw::refreshGraph()
{
    mGraph->refresh(mYmax, mYmin, mTimeIndex, mLog, *mViewport);
}

void ScaleEnvDraw::update()
{
    envparts::sizeGraph(*mGraph, *mViewport, mTimeIndex);
    mLogButton->setToggleState(mLog, juce::dontSendNotification);
    mLinearButton->setToggleState(!mLog, juce::dontSendNotification);
    envparts::lightButton(mTimeButtons, mTimeIndex);
    // The axis ends are always rederived from the indices; for example, indices 1 and 1 give a
    // range of 0.1 to 100.
    mYmin = PitchEnvDraw::_YminTblValue[mYminIndex];
    mYmax = PitchEnvDraw::_YmaxTblValue[mYmaxIndex];
    // An index without a button of its own lights none of its column.
    for (auto* column : {&mYminButtonIndex, &mYmaxButtonIndex}) {
        const int index = column == &mYminButtonIndex ? mYminIndex : mYmaxIndex;
        bool lit = false;
        for (const auto& sb : *column)
            if (sb.index == index) {
                sb.button->setToggleState(true, juce::dontSendNotification);
                lit = true;
            }
        // When no button in a column has the index, the whole column goes dark. For example, the
        // pitch editor at top index 3 (10000) shows neither of its top buttons lit.
        if (!lit)
            for (const auto& sb : *column)
                sb.button->setToggleState(false, juce::dontSendNotification);
    }
    // Top 10 (index 0) is greyed out while the bottom is 10 (index 3), and the other way round, so
    // the refused pair can't be clicked.
    if (mDisableTens) {
        for (const auto& sb : mYmaxButtonIndex)
            if (sb.index == 0)
                sb.button->setEnabled(mYminIndex != 3);
        for (const auto& sb : mYminButtonIndex)
            if (sb.index == 3)
                sb.button->setEnabled(mYmaxIndex != 0);
    }
    mPartialButtons.light(mPartialIndex);
}

void ScaleEnvDraw::paint(juce::Graphics& g)
{
    envparts::paintEditor(g, *mViewport, *mGraph);
}

bool ScaleEnvDraw::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();
    int ymax = mYmaxIndex;
    int ymin = mYminIndex;
    int time = mTimeIndex;
    // Up raises the bottom and shift+up raises the top; down lowers them. Raising the bottom is
    // refused when the top is 10 and the bottom would reach 10, so a top of 10 with a bottom of
    // 1.0 stays as it is.
    if (code == juce::KeyPress::upKey) {
        if (shift)
            ymax = std::min(3, ymax + 1);
        else if (!(mYmaxIndex == 0 && ymin + 1 >= 3))
            ymin = std::min(3, ymin + 1);
    } else if (code == juce::KeyPress::downKey) {
        // Shift+down is refused when the bottom is 10 and the top would drop to index 0, which is
        // also 10.
        if (!shift)
            ymin = std::max(0, ymin - 1);
        else if (!(ymax - 1 <= 0 && mYminIndex == 3))
            ymax = std::max(0, ymax - 1);
    } else if (code == juce::KeyPress::leftKey) {
        // Left narrows the visible span and right widens it, staying within indices 0..13.
        time = std::max(0, time - 1);
    } else if (code == juce::KeyPress::rightKey) {
        time = std::min(13, time + 1);
    }
    // Returning false passes unused keys, and keys already at a limit, on to other handlers.
    if (ymax == mYmaxIndex && ymin == mYminIndex && time == mTimeIndex)
        return false;
    mYmaxIndex = ymax;
    mYminIndex = ymin;
    mTimeIndex = time;
    update();
    refreshGraph();
    repaint();
    return true;
}

void ScaleEnvDraw::buttonClicked(juce::Button* b)
{
    if (b == mLogButton.get()) {
        // Only the axis changes here, so refreshGraph() is enough and update() is skipped.
        mLog = b->getToggleState();
        refreshGraph();
        repaint();
        return;
    }
    if (b == mLinearButton.get())
        return;
    for (auto* column : {&mYminButtonIndex, &mYmaxButtonIndex})
        for (const auto& sb : *column)
            if (sb.button == b) {
                // A click that leaves a scale button off changes nothing; only the button being
                // switched on acts.
                if (!b->getToggleState())
                    return;
                const bool isYmax = column == &mYmaxButtonIndex;
                // Ymax 10 over Ymin 10 would leave the axis no height: refused, and the
                // buttons show the scale in force again.
                if ((isYmax && sb.index == 0 && mYminIndex == 3) ||
                    (!isYmax && sb.index == 3 && mYmaxIndex == 0)) {
                    update();
                    return;
                }
                (isYmax ? mYmaxIndex : mYminIndex) = sb.index;
                update();
                refreshGraph();
                repaint();
                return;
            }
    if (const int i = envparts::indexOf(mTimeButtons, b); i >= 0) {
        mTimeIndex = i;
        update();
        refreshGraph();
        repaint();
        return;
    }
    // mCurves already holds every partial's curve, so only the index changes. The model's current
    // partial is set after the editor has been redrawn.
    if (const int k = mPartialButtons.indexOf(b); k >= 0) {
        mPartialIndex = k;
        update();
        refreshGraph();
        repaint();
        envparts::selectCurrentPartial(*mModel, k);
    }
}

} // namespace korvo::plg
