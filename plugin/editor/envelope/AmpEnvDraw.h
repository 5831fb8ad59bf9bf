// Editor of a partial's two level envelopes, the oscillator amplitude and the VCA, in dB
// on one scrolling graph: curve choice, bottom of the scale, time span and partial.
#pragma once

#include "plugin/editor/envelope/DrawEnvGraph.h"
#include "plugin/editor/envelope/EnvEditorParts.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvo::plg {

class AmpEnvDraw : public juce::Component,
                   public juce::ChangeListener,
                   public juce::Button::Listener
{
public:
    // Graph nested in the editor, holding a back pointer to it. Its private rules() returns the
    // EditRules type that DrawEnvGraph's edit handlers take.
    class DrawEnv : public DrawEnvGraph
    {
    public:
        explicit DrawEnv(AmpEnvDraw* owner) : mOwner(owner) {}
        ~DrawEnv() override;
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

        AmpEnvDraw* mOwner;

    private:
        EditRules rules() const;
    };

    // Six entries, the same count as mYminButtons; mYminIndex defaults to 5, the last index.
    static const float _YminTblValue[6];

    AmpEnvDraw(int inst, int partial, KorvoParameter* model, ParamEnvelope::env_type_e type);
    ~AmpEnvDraw() override;

    // The editor itself ignores the mouse; point editing lives in DrawEnv's own mouse overrides.
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* b) override;

    void update();
    void changePartial(int partial);
    // Copies the scale into the graph (the graph refresh).
    void refreshGraph();

    DrawEnv& graph() const { return *mGraph; }

    int mInstIndex;
    int mPartialIndex;
    KorvoParameter* mModel;
    // One slot per partial, eight as there are partial buttons.
    ParamEnvelope* mAmpEnv[8];
    ParamEnvelope* mVcaEnv[8];
    float mYmax = 0.0f;
    // -100 matches DrawEnvGraph's default ymin and the value its labels print as "-Inf".
    float mYmin = -100.0f;
    int mYminIndex = 5;
    // Index into the 14-entry time table; refresh and sizeGraph clamp it to 0..13.
    int mTimeIndex = 8;
    bool mShowAmp = false;
    bool mShowVca = false;
    juce::Colour mAmpColour{0xfff08000u};
    juce::Colour mVcaColour{0xff00f0f0u};
    ParamEnvelope::env_type_e mEnvType;

    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<juce::ToggleButton> mAmpButton;
    std::unique_ptr<juce::ToggleButton> mVcaButton;
    std::array<std::unique_ptr<juce::ToggleButton>, 6> mYminButtons;
    envparts::TextButtons14 mTimeButtons;
    envparts::PartialButtons mPartialButtons;

private:
    void takeCurves();
    // graph() dereferences this without a check, so it needs the graph created first.
    DrawEnv* mGraph = nullptr; // owned by the viewport
};

} // namespace korvo::plg
