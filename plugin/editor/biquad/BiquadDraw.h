// The biquad window's content: both stages of a partial (type, bypass, frequency, Q, gain,
// level), their routing, partial buttons, and the magnitude plot of each stage and of both.
#pragma once

#include "plugin/editor/biquad/CBiQuad.h"
#include "plugin/editor/envelope/EnvEditorParts.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvo::plg {

class BiquadDraw : public juce::Component,
                   public juce::ChangeListener,
                   public juce::Slider::Listener,
                   public juce::Button::Listener
{
public:
    enum SliderKind
    {
        kFreq = 0,
        kQual = 1,
        kGain = 2,
        kLevel = 3
    };

    BiquadDraw(int inst, int partial, KorvoParameter* model, int biquad);
    ~BiquadDraw() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override { update(); }
    void sliderValueChanged(juce::Slider* s) override;
    void buttonClicked(juce::Button* b) override;

    void update();
    void changePartial(int partial);
    void changeParialSelectButton(int partial);
    void changeTypeButton(int stage, int type);
    void changeSlider(int stage, int kind);
    // One curve for the given partial of the instrument: 0 stage 1, 1 stage 2, -1 both.
    // The caller holds the model lock (shared).
    void drawGraphOne(int partial, int curve, juce::Graphics& g, juce::Rectangle<float>);

    // The magnitude a curve plots at f (m <= 0 and NaN as 1e-14), with both stages' CBiQuad
    // pointed at the partial's stages and recomputed. The caller holds the model lock.
    double curveMagnitude(const ParameterPartial& p, int curve, double f) const;
    // Frequency of a pixel column of the plot.
    static double frequencyAt(int x);

    // The slider texts and the numbers read back from typed text.
    static juce::String freqText(double v);
    static double freqValue(const juce::String& text);
    static juce::String qualText(double v);
    static double qualValue(const juce::String& text);
    static juce::String levelText(double v);
    static double levelValue(const juce::String& text);
    static int levelPosition(float db);

    // Frame of the plot.
    static constexpr int kPlotX = 30, kPlotY = 448, kPlotW = 546, kPlotH = 256;
    static float plotX(double f);
    static float plotY(double db);

    int mInstIndex;
    int mPartialIndex;
    int mStageIndex;
    KorvoParameter* mModel;
    ParameterBiquad* mBiquad[2];
    CBiQuad* mCBiQuad[2];
    float mFreqLow = 20.0f, mFreqHigh = 20000.0f, mLevelLow = -30.0f, mLevelHigh = 30.0f;
    juce::Colour mCombinedColour{0xffda6d82u};
    // Lookup: the type buttons of each stage by type, then the sliders of each stage by kind.
    juce::TextButton* mTypeButtons[2][7] = {};
    juce::Slider* mSliders[2][4] = {};

    envparts::PartialButtons mPartialButtons;
    std::unique_ptr<juce::GroupComponent> mGroups[2];
    std::unique_ptr<juce::TextButton> mThruButtons[2];
    std::array<std::unique_ptr<juce::TextButton>, 14> mTypeButtonsOwned;
    std::array<std::unique_ptr<juce::Label>, 8> mLabels;
    std::array<std::unique_ptr<juce::Slider>, 8> mSlidersOwned;
    std::unique_ptr<juce::TextButton> mParallelButton;
    std::unique_ptr<juce::TextButton> mSeriesButton;

private:
    void takeStages();
    bool findSlider(const juce::Slider* s, int& stage, int& kind) const;
};

} // namespace korvo::plg
