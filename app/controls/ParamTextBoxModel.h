// The value model of the value boxes (CParamTextBox1 and its variants): range, coefficient,
// format, raw value, and what drag, wheel and stepper input do to them. No drawing here.
#pragma once

#include <string>

namespace korvo::controls {

enum class ParamTextBoxKind
{
    Base,    // CParamTextBox1
    Bipolar, // CParamTextBox2
    Small,   // CParamTextBox3
    Stepper, // CParamTextBoxWithStepper
    Cutoff,  // CParamTextCutoff
    Pan,     // CParamTextBoxPan
};

// A rectangle in the box's own coordinates, origin at the lower left, y growing upwards.
struct BoxRect
{
    double x = 0, y = 0, w = 0, h = 0;
};

class ParamTextBoxModel
{
public:
    explicit ParamTextBoxModel(ParamTextBoxKind kind = ParamTextBoxKind::Base);

    ParamTextBoxKind kind() const { return m_kind; }

    // The range set-up: raw value = min. boxWidth/boxHeight: the box's frame when it runs
    // (the cutoff box keeps it as its bar scale).
    void setRange(int min, int max, float coef, const std::string& format, double boxWidth,
                  double boxHeight);

    // Shows a value (divided by the coefficient; Hz for the cutoff box). True when the raw
    // value changed (the text then refreshes). Values outside the range are ignored.
    bool setValue(float value);
    float getValue() const { return mValue * mCoef; }
    float raw() const { return mValue; }

    // The text for the current value; the text drawing puts into the field (the pan box's
    // "L25" / "CENT" / "25R", the others' getStringValue).
    std::string getStringValue() const;
    std::string drawnText() const;

    // Pointer input: the movement since the previous drag event in points, dx positive to
    // the right, dy positive downwards; the wheel's scrolling delta. The caller reports
    // after each of them, whether or not the value changed.
    void drag(double dx, double dy);
    void wheel(double scrollingDeltaY);

    // The stepper variant: its integer value, and a click on it (+1 up, -1 down). True
    // when the click changed the value (then the box reports).
    int stepperValue() const { return m_stepperValue; }
    bool stepperClick(int direction);

    // The bar to fill in a w x h box (empty for the stepper variant). For the cutoff box
    // this first sets the bar height from the raw value, as its drawing does.
    BoxRect bar(double w, double h);

    // Cutoff box: bar fraction 0..1 <-> Hz on the logarithmic scale 10 Hz .. 7000 Hz.
    float calcFreq(float barFraction) const;
    float calcBar(float hz) const;
    double barValue() const { return mBarVal; }

    int mPrmID = -1;
    int mMin = 0;
    int mMax = 100;
    float mValue = 100.0f;
    float mCoef = 0.01f;
    std::string mFormat = "%03.2f";

private:
    bool setValueBase(float value);
    double fraction() const;

    ParamTextBoxKind m_kind;
    int m_stepperValue = 0;
    // Cutoff box.
    double mBarVal = 0.0;
    double mSizeWidth = 0.0;
    double mSizeHeight = 0.0;
    double mCoefA = 2.845098040014257; // log10(7000) - log10(10)
    double mCoefB = 1.0;               // log10(10)
};

} // namespace korvo::controls
