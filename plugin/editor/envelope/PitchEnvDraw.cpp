/*
 * Builds the pitch-envelope editor on the shared scale editor and defines the span and axis tables
 * every scale editor reads. The constructor makes the graph before the viewport that holds it,
 * then the scale, time and partial buttons, each scale button paired with the table index it
 * stands for. It redraws on partial or pitch-envelope changes.
 */
#include "plugin/editor/envelope/PitchEnvDraw.h"

namespace korvo::plg {

// The editors start at time index 8, a visible span of 200 ms; left and right arrows step through
// these 14 entries.
const float PitchEnvDraw::_TimeScaleValue[14] = {0.5f,    1.0f,    2.0f,    5.0f,    10.0f,
                                                 20.0f,   50.0f,   100.0f,  200.0f,  500.0f,
                                                 1000.0f, 2000.0f, 5000.0f, 10000.0f};
// Setup index 1 gives this editor a top of 100 and a bottom of 0.1. Top index 0 and bottom index 3
// are both 10, the one pair the scale editor refuses to combine.
const float PitchEnvDraw::_YmaxTblValue[4] = {10.0f, 100.0f, 1000.0f, 10000.0f};
const float PitchEnvDraw::_YminTblValue[4] = {0.01f, 0.1f, 1.0f, 10.0f};

PitchEnvDraw::PitchEnvDraw(int inst, int partial, KorvoParameter* model)
    : ScaleEnvDraw(inst, partial, model, {1, 1, juce::Colour(0xff00f000u), 0, 84.0f})
{
    using namespace envparts;
    mGraph = new DrawEnv(this);
    mGroup = makeGroup({0, 97, 80, 88});
    makeAxisButtons();
    mViewport = makeViewport(*this, mGraph);
    mYmaxButtons[0] =
        makeToggle(*this, this, "100", {6, 37, 63, 24}, 5,
                   juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, 0x80ffffffu);
    mYmaxButtons[1] = makeToggle(*this, this, "10", {6, 61, 63, 24}, 5,
                                 juce::Button::ConnectedOnTop, 0x80ffffffu);
    // Only tops 10 and 100 have buttons, so a top of 1000 or 10000 reached with shift+up lights
    // neither.
    mYmaxButtonIndex = {{mYmaxButtons[0].get(), 1}, {mYmaxButtons[1].get(), 0}};
    static const char* yminTexts[3] = {"1.0", "0.1", "0.01"};
    for (int i = 0; i < 3; ++i) {
        mYminButtons[size_t(i)] =
            makeToggle(*this, this, yminTexts[i], {6, 205 + 24 * i, 63, 24}, 3,
                       i < 2 ? juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom
                             : juce::Button::ConnectedOnTop,
                       0x80ffffffu);
        // The bottom buttons read 1.0, 0.1, 0.01 from top to bottom, so button i stands for table
        // index 2 - i; a bottom of 10 has no button.
        mYminButtonIndex.push_back({mYminButtons[size_t(i)].get(), 2 - i});
    }
    makeTimeButtons(*this, this, mTimeButtons, 163);
    mPartialButtons.makeEighth(*this, this);
    mPartialButtons.makeFirstSeven(*this, this);
    // This comes last because update() and refreshGraph() use the graph, viewport and buttons made
    // above.
    finishConstruction();
}

PitchEnvDraw::~PitchEnvDraw() = default;

void PitchEnvDraw::resized()
{
    placeAxisButtons(121);
}

void PitchEnvDraw::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int code = mModel->mNotify->getChangeType();
    if (code == ParamterNotify::chg_partial || code == ParamterNotify::chg_pitch_env) {
        update();
        repaint();
    }
}

} // namespace korvo::plg
