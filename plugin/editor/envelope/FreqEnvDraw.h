// Editor of a partial's VCF envelope (Hz), with a logarithmic or linear value axis whose
// top and bottom the user chooses.
#pragma once

#include "plugin/editor/envelope/ScaleEnvDraw.h"

namespace korvo::plg {

class FreqEnvDraw : public ScaleEnvDraw
{
public:
    class DrawEnv : public CurveGraph
    {
    public:
        using CurveGraph::CurveGraph;
    };

    FreqEnvDraw(int inst, int partial, KorvoParameter* model);
    ~FreqEnvDraw() override;

    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void changePartial(int partial);

private:
    ParamEnvelope* curveOf(ParameterPartial& p) const override { return p.mVcf->mVcfEnv; }

    std::array<std::unique_ptr<juce::ToggleButton>, 4> mYminButtons; // "10", "1.0", "0.1", "0.01"
    std::array<std::unique_ptr<juce::ToggleButton>, 4> mYmaxButtons; // "10k", "1k", "100", "10"
};

} // namespace korvo::plg
