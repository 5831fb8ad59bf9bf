/*
 * Frequency envelope editor built on ScaleEnvDraw. It creates the graph, the viewport, two
 * four-button columns for the scale bottom and top, and the time and partial buttons, then calls
 * finishConstruction. It refreshes only on chg_vcf notifications and on a partial change, which
 * takes the curves again.
 */
#include "plugin/editor/envelope/FreqEnvDraw.h"

namespace korvo::plg {

FreqEnvDraw::FreqEnvDraw(int inst, int partial, KorvoParameter* model)
    : ScaleEnvDraw(inst, partial, model, {3, 0, juce::Colour(0xfff00000u), 1, 10000.0f})
{
    using namespace envparts;
    mGraph = new DrawEnv(this);
    mViewport = makeViewport(*this, mGraph);
    mGroup = makeGroup({0, 177, 80, 88});
    makeAxisButtons();
    static const char* yminTexts[4] = {"10", "1.0", "0.1", "0.01"};
    for (int i = 0; i < 4; ++i) {
        mYminButtons[size_t(i)] = makeToggle(*this, this, yminTexts[i], {6, 294 + 24 * i, 63, 24},
                                             3, columnEdges(i, 4), 0x80ffffffu);
        // Buttons run top to bottom but are indexed 3 - i, so the bottom button ("0.01") has index
        // 0.
        mYminButtonIndex.push_back({mYminButtons[size_t(i)].get(), 3 - i});
    }
    makeTimeButtons(*this, this, mTimeButtons, 163);
    static const char* ymaxTexts[4] = {"10k", "1k", "100", "10"};
    for (int i = 0; i < 4; ++i) {
        mYmaxButtons[size_t(i)] = makeToggle(*this, this, ymaxTexts[i], {6, 54 + 24 * i, 63, 24}, 5,
                                             columnEdges(i, 4), 0x80ffffffu);
        // The same reversed indexing applies: "10" at the bottom has index 0 and "10k" at the top
        // has 3.
        mYmaxButtonIndex.push_back({mYmaxButtons[size_t(i)].get(), 3 - i});
    }
    // The eighth partial button is created before the other seven.
    mPartialButtons.makeEighth(*this, this);
    mPartialButtons.makeFirstSeven(*this, this);
    mDisableTens = true;
    finishConstruction();
}

FreqEnvDraw::~FreqEnvDraw() = default;

void FreqEnvDraw::resized()
{
    placeAxisButtons(201);
}

void FreqEnvDraw::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Every other change type is ignored here.
    if (mModel->mNotify->getChangeType() == ParamterNotify::chg_vcf) {
        update();
        repaint();
    }
}

void FreqEnvDraw::changePartial(int partial)
{
    // The partial is clamped to 0..7 before the curves are taken.
    mPartialIndex = juce::jlimit(0, 7, partial);
    takeCurves();
    update();
    repaint();
}

} // namespace korvo::plg
