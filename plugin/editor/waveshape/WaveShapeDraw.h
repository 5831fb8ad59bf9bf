// The wave-shape window's content: a partial's transfer curve on a square -1..1 graph, its
// points as squares and the spline the shaper fits through them; the mouse adds, removes
// and moves points.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvo::plg {

class WaveShapeDraw : public juce::Component, public juce::ChangeListener
{
public:
    WaveShapeDraw(int inst, int partial, KorvoParameter* model);
    ~WaveShapeDraw() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { repaint(); }

    // Pixel position of a curve value, and back. The caller holds the model lock.
    juce::Point<double> pixelOf(float x, float y) const;
    juce::Point<float> valueOf(juce::Point<float> mouse) const;
    // First point whose square holds the mouse, or -1. The caller holds the model lock.
    int hitPoint(juce::Point<float> mouse) const;

    int mInstIndex;
    int mPartialIndex;
    KorvoParameter* mModel;
    ParamWaveShape* mWaveShape;
    juce::Rectangle<float> mGraph;
    int mLabelW = 20, mLabelH = 20;
    juce::Rectangle<float> mMarker{0.0f, 0.0f, 8.0f, 8.0f};
    int mSelected = -1;
    std::vector<float> mCurveX;
    std::vector<float> mCurveY;

private:
    bool insideGraph(juce::Point<float> p) const;
};

} // namespace korvo::plg
