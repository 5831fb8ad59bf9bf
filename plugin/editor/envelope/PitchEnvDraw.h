// Editor of a partial's pitch envelope (frequency ratios). It also owns the scale tables
// the three envelope editors share.
#pragma once

#include "plugin/editor/envelope/ScaleEnvDraw.h"

namespace korvo::plg {

class PitchEnvDraw : public ScaleEnvDraw
{
public:
    class DrawEnv : public CurveGraph
    {
    public:
        using CurveGraph::CurveGraph;
    };

    // Visible span in ms per time index 0..13.
    static const float _TimeScaleValue[14];
    static const float _YmaxTblValue[4];
    static const float _YminTblValue[4];

    PitchEnvDraw(int inst, int partial, KorvoParameter* model);
    ~PitchEnvDraw() override;

    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    // No changePartial: the partial page sets mPartialIndex, refills mCurves from the
    // instrument (fillCurves) and calls update() and repaint().
    void fillCurves() { takeCurves(); }

private:
    ParamEnvelope* curveOf(ParameterPartial& p) const override { return p.mOsc->mPitchEnv; }

    std::array<std::unique_ptr<juce::ToggleButton>, 2> mYmaxButtons; // "100", "10"
    std::array<std::unique_ptr<juce::ToggleButton>, 3> mYminButtons; // "1.0", "0.1", "0.01"
};

} // namespace korvo::plg
