// The film-strip knob: shows one square frame of a vertical image strip for its integer
// position; dragging or turning the wheel moves it, and a move is reported.
#pragma once

#include "app/controls/KnobModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class CustomKnobViewV;

// Told when the user moved a knob to another position.
class CustomKnobViewVdelegate
{
public:
    virtual ~CustomKnobViewVdelegate() = default;
    virtual void changeValue(CustomKnobViewV* knob) { (void)knob; }
};

class CustomKnobViewV : public juce::Component
{
public:
    // initWithFrame:withImage: the frame in the parent's coordinates and the strip's name.
    CustomKnobViewV(juce::Rectangle<int> frame, const std::string& imageName);

    // Composes the face: frame mCurVal of the strip.
    void drawKnob();

    // From code: not clamped, not reported.
    void setCurVal(int v);
    int getCurVal() const { return m_model.mCurVal; }
    void setId(int id) { m_model.mOwnID = id; }
    int getId() const { return m_model.mOwnID; }
    void setType(int t) { m_model.type = t; }
    int type() const { return m_model.type; }
    void setMinVal(int v) { m_model.minVal = v; }
    int minVal() const { return m_model.minVal; }
    void setMaxVal(int v) { m_model.maxVal = v; }
    int maxVal() const { return m_model.maxVal; }
    void setDelegate(CustomKnobViewVdelegate* d) { m_delegate = d; }
    CustomKnobViewVdelegate* delegate() const { return m_delegate; }

    const korvo::controls::KnobModel& model() const { return m_model; }
    // The composed face (mWidth x mWidth), drawn centred in the view without scaling.
    const juce::Image& face() const { return m_face; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    // Not Component::moved (the view changing place): the user moved the knob.
    void knobMoved();

    korvo::controls::KnobModel m_model;
    juce::Image mImage; // the strip
    juce::Image m_face;
    CustomKnobViewVdelegate* m_delegate = nullptr;
    juce::Point<float> m_lastDrag;
};
