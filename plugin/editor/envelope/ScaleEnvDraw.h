// What the frequency and pitch envelope editors share: a value axis between a chosen top
// and bottom, logarithmic or linear, over one curve of the partial, with arrow keys for the
// scale and span and buttons for scale, axis, span and partial.
#pragma once

#include "plugin/editor/envelope/DrawEnvGraph.h"
#include "plugin/editor/envelope/EnvEditorParts.h"
#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace korvo::plg {

class ScaleEnvDraw : public juce::Component,
                     public juce::ChangeListener,
                     public juce::Button::Listener
{
public:
    // The nested graph of an editor: one curve, marks and line in the curve's colour.
    class CurveGraph : public DrawEnvGraph
    {
    public:
        explicit CurveGraph(ScaleEnvDraw* owner) : mOwner(owner) {}
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

        ScaleEnvDraw* mOwner;

    private:
        EditRules rules() const;
    };

    ~ScaleEnvDraw() override;

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* b) override;

    virtual void update();
    void refreshGraph();
    DrawEnvGraph& graph() const { return *mGraph; }

    int mInstIndex;
    int mPartialIndex;
    KorvoParameter* mModel;
    ParamEnvelope* mCurves[8];
    float mYmax;
    float mYmin;
    int mYmaxIndex;
    int mYminIndex;
    int mTimeIndex = 8;
    bool mLog = true;

protected:
    struct Setup
    {
        int ymaxIndex;
        int yminIndex;
        juce::Colour colour;
        int unitKind;
        float addCap;
    };
    ScaleEnvDraw(int inst, int partial, KorvoParameter* model, const Setup& setup);
    // Called at the end of the derived constructor, once the graph (created by the derived
    // editor, owned by the viewport) and the components exist.
    void finishConstruction();
    // The curves of the instrument's eight partials, read from a partial.
    virtual ParamEnvelope* curveOf(ParameterPartial& p) const = 0;
    void takeCurves();

public:
    // Scale buttons: each lights for one index of its column.
    struct ScaleButton
    {
        juce::ToggleButton* button;
        int index;
    };
    std::vector<ScaleButton> mYmaxButtonIndex;
    std::vector<ScaleButton> mYminButtonIndex;
    // Frequency editor: the "10" buttons are disabled against each other.
    bool mDisableTens = false;

    std::unique_ptr<juce::GroupComponent> mGroup;
    std::unique_ptr<juce::ToggleButton> mLogButton;
    std::unique_ptr<juce::ToggleButton> mLinearButton;
    std::unique_ptr<juce::Viewport> mViewport;
    envparts::TextButtons14 mTimeButtons;
    envparts::PartialButtons mPartialButtons;

    std::unique_ptr<juce::GroupComponent> makeGroup(juce::Rectangle<int> bounds);
    void makeAxisButtons();
    void placeAxisButtons(int y);
    ScaleEnvDraw::CurveGraph* mGraph = nullptr; // owned by the viewport
    juce::Colour mColour;
    float mAddCap;
    int mUnitKind;
};

} // namespace korvo::plg
