// The value boxes: a framed box showing a parameter as formatted text over a bar, changed by
// dragging or the wheel; the variants differ as their model kind says (ParamTextBoxModel).
#pragma once

#include "app/controls/ParamTextBoxModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class CParamTextBox1;

// Told about every drag or wheel event over a box, also when the value did not change.
class CParamTextBox1Delegate
{
public:
    virtual ~CParamTextBox1Delegate() = default;
    virtual void changeTextBox(CParamTextBox1* box) { (void)box; }
};

class CParamTextBox1 : public juce::Component
{
public:
    // As loaded from an interface file: id -1, value 100, range 0..100, coefficient 0.01,
    // format "%03.2f", no text field until the range set-up.
    CParamTextBox1();
    ~CParamTextBox1() override;

    // The range set-up, once per box, after the box has its frame: raw value = min, and a
    // new text field. textOffset moves the field right and narrows it by that many points.
    virtual void setMin(int min, int max, float coef, const std::string& format);
    void setMin(int min, int max, float coef, const std::string& format, int textOffset);

    void setPrmID(int id) { m_model.mPrmID = id; }
    int getPrmID() const { return m_model.mPrmID; }
    // From code: never reported.
    void setValue(float value);
    float getValue() const { return m_model.getValue(); }
    std::string getStringValue() const { return m_model.getStringValue(); }

    void setDelegate(CParamTextBox1Delegate* d) { m_delegate = d; }
    CParamTextBox1Delegate* delegate() const { return m_delegate; }

    const korvo::controls::ParamTextBoxModel& model() const { return m_model; }
    // The text field (mText); null before the range set-up.
    juce::Label* textField() const { return mText.get(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    explicit CParamTextBox1(korvo::controls::ParamTextBoxKind kind);

    // Shows the model's text in the field (and fits it, for the small-text box).
    void refreshText(const std::string& text);
    void report();

    korvo::controls::ParamTextBoxModel m_model;
    std::unique_ptr<juce::Label> mText;

private:
    CParamTextBox1Delegate* m_delegate = nullptr;
    juce::Point<float> m_lastDrag;
};

// Bipolar: the bar grows up or down from the middle; integer text, centred.
class CParamTextBox2 : public CParamTextBox1
{
public:
    CParamTextBox2() : CParamTextBox1(korvo::controls::ParamTextBoxKind::Bipolar) {}
};

// Small text: 9-point text, the field fitted to it after every value.
class CParamTextBox3 : public CParamTextBox1
{
public:
    CParamTextBox3() : CParamTextBox1(korvo::controls::ParamTextBoxKind::Small) {}
};

// A stepper beside the text: counts raw steps; no bar.
class CParamTextBoxWithStepper : public CParamTextBox1
{
public:
    CParamTextBoxWithStepper();
    ~CParamTextBoxWithStepper() override;
    using CParamTextBox1::setMin;
    void setMin(int min, int max, float coef, const std::string& format) override;
    // The stepper's action: +1 for its upper arrow, -1 for its lower one.
    void onStepper(int direction);
    juce::Component* stepper() const;

private:
    class Stepper;
    std::unique_ptr<Stepper> mStepper;
};

// Logarithmic cutoff box, value in Hz: the bar is the frequency on 10 Hz .. 7000 Hz.
class CParamTextCutoff : public CParamTextBox1
{
public:
    CParamTextCutoff() : CParamTextBox1(korvo::controls::ParamTextBoxKind::Cutoff) {}
    float calcFreq(float barFraction) const { return m_model.calcFreq(barFraction); }
    float calcBar(float hz) const { return m_model.calcBar(hz); }
};

// Pan box: "L25" / "CENT" / "25R", a horizontal bar, horizontal drag.
class CParamTextBoxPan : public CParamTextBox1
{
public:
    CParamTextBoxPan() : CParamTextBox1(korvo::controls::ParamTextBoxKind::Pan) {}
};
