// The controls' value models: values, clamping, drag and wheel steps, texts, bars and which
// input is reported.
#include "app/controls/KnobModel.h"
#include "app/controls/NumberFormat.h"
#include "app/controls/ParamTextBoxModel.h"
#include "app/controls/SwitchModel.h"
#include "app/controls/WheelScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvo::controls;

namespace {

// Builds a model of the given kind and passes the range, coefficient, format, a fixed 60.0 and the
// height h to setRange. The tests below rely on setRange leaving the raw value at min.
ParamTextBoxModel box(ParamTextBoxKind kind, int min, int max, float coef, const char* format,
                      double h = 20.0)
{
    ParamTextBoxModel m(kind);
    m.setRange(min, max, coef, format, 60.0, h);
    return m;
}

} // namespace

// formatNumber applies only the first conversion. An integer conversion (%d, %ld) truncates toward
// zero: 264.9 gives 264 and -7.9 gives -7. %% prints one %, and a second %d is left as text. A
// format with no conversion, or with %s, comes back unchanged.
TEST(NumberFormat, AppliesOneConversionOfEitherKind)
{
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"%03.2f", 0.5, "0.50"},   {"%03.2f", 1.0, "1.00"},
        {"%3d", 0.0, "  0"},       {"%5d", 264.9, "  264"},
        {"%3d", -7.9, " -7"},      {"%d%%", 50.0, "50%"},
        {"%ld Hz", 12.0, "12 Hz"}, {"no number", 1.0, "no number"},
        {"%s", 1.0, "%s"},         {"%d and %d", 3.0, "3 and %d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(ParamTextBox, DefaultsBeforeTheRangeSetUp)
{
    ParamTextBoxModel m;
    EXPECT_EQ(m.mPrmID, -1);
    EXPECT_EQ(m.raw(), 100.0f);
    EXPECT_EQ(m.mMin, 0);
    EXPECT_EQ(m.mMax, 100);
    EXPECT_FLOAT_EQ(m.mCoef, 0.01f);
    EXPECT_EQ(m.mFormat, "%03.2f");
}

// The raw value is the value divided by the coefficient: 0.5 / 0.01 = 50, shown as "0.50". The bar
// height is 20 × 50 / 100 = 10, across the full width of 60. setValue returns true only for a
// change inside min..max; 1.5 would be raw 150, outside 0..100.
TEST(ParamTextBox, BaseValueClampAndBar)
{
    auto m = box(ParamTextBoxKind::Base, 0, 100, 0.01f, "%03.2f");
    EXPECT_EQ(m.raw(), 0.0f); // the set-up starts at min
    EXPECT_TRUE(m.setValue(0.5f));
    EXPECT_EQ(m.getStringValue(), "0.50");
    const BoxRect bar = m.bar(60.0, 20.0);
    EXPECT_DOUBLE_EQ(bar.y, 0.0);
    EXPECT_NEAR(bar.h, 10.0, 1e-4);
    EXPECT_DOUBLE_EQ(bar.w, 60.0);

    EXPECT_FALSE(m.setValue(1.5f)); // outside: ignored
    EXPECT_FALSE(m.setValue(-0.01f));
    EXPECT_FALSE(m.setValue(0.5f)); // unchanged
    EXPECT_EQ(m.getStringValue(), "0.50");
}

// Only dy counts, and each point upward adds one raw step. The result is truncated and clamped: dy
// 0.5 from 50 gives 49.5, kept as 49, and dy -0.5 gives 50.5, kept as 50. The wheel cases fit ten
// raw steps per wheel unit, truncated: -0.35 gives +3.5, then +3; 0.05 gives -0.5, then 0; from 5,
// 3.0 gives -25, clamped to 0.
TEST(ParamTextBox, DragAndWheelSteps)
{
    struct Case
    {
        const char* what;
        float start;          // raw
        double dx, dy, wheel; // wheel used when dy and dx are 0
        float expected;       // raw
    };
    const std::vector<Case> cases = {
        {"3 points up", 50, 0, -3, 0, 53},
        {"far up stops at max", 50, 0, -1000, 0, 100},
        {"far down stops at min", 50, 0, 1000, 0, 0},
        {"half a point down truncates", 50, 0, 0.5, 0, 49},
        {"half a point up truncates", 50, 0, -0.5, 0, 50},
        {"horizontal movement is ignored", 50, 7, 0, 0, 50},
        {"wheel 0.05 changes nothing", 50, 0, 0, 0.05, 50},
        {"wheel -0.35 raises by 3", 50, 0, 0, -0.35, 53},
        {"wheel 1.0 lowers by 10", 50, 0, 0, 1.0, 40},
        {"wheel beyond the range clamps", 5, 0, 0, 3.0, 0},
    };
    for (const Case& c : cases) {
        auto m = box(ParamTextBoxKind::Base, 0, 100, 0.01f, "%03.2f");
        // Converts the raw start to a value through the coefficient 0.01.
        m.setValue(c.start * 0.01f);
        if (c.dx != 0 || c.dy != 0)
            m.drag(c.dx, c.dy);
        else
            m.wheel(c.wheel);
        EXPECT_NEAR(m.raw(), c.expected, 1e-3) << c.what;
    }
}

// ASSERT stops at the first missed step, so a drift is reported once, at the step where it starts.
// The last step reaches max, shown as "1.00".
TEST(ParamTextBox, EveryPointUpRaisesTheRawValueByOne)
{
    auto m = box(ParamTextBoxKind::Base, 0, 100, 0.01f, "%03.2f");
    for (int expected = 1; expected <= 100; ++expected) {
        m.drag(0, -1);
        ASSERT_NEAR(m.raw(), expected, 1e-3) << "step " << expected;
    }
    EXPECT_EQ(m.getStringValue(), "1.00");
}

// The bar grows from the middle row, 10: 50 gives height 10 × 50 / 100 = 5, -100 spans y 0 to 10,
// and 100 spans y 10 to 20. "-100" needs four characters, so it overruns the width of 3 in "%3d".
TEST(ParamTextBox, BipolarBarAndText)
{
    struct Case
    {
        float value;
        double y, h;
        const char* text;
    };
    // Box height 20: the middle is at 10.
    const std::vector<Case> cases = {
        {0, 10, 0, "  0"},
        {50, 10, 5, " 50"},
        {-100, 0, 10, "-100"},
        {100, 10, 10, "100"},
    };
    for (const Case& c : cases) {
        auto m = box(ParamTextBoxKind::Bipolar, -100, 100, 1.0f, "%3d");
        m.setValue(c.value);
        const BoxRect bar = m.bar(60, 20);
        EXPECT_NEAR(bar.y, c.y, 1e-9) << c.value;
        EXPECT_NEAR(bar.h, c.h, 1e-9) << c.value;
        EXPECT_EQ(m.getStringValue(), c.text);
    }
}

// Raw 50 reads "CENT". Below it the text is L followed by 50 − raw, and above it raw − 50 followed
// by R: 25 gives L25 and 75 gives 25R. The bar is full height and 80 × raw / 100 wide, so 25 gives
// 20. Pan boxes drag sideways: dx 3 from 50 gives 53.
TEST(ParamTextBox, PanTextBarAndHorizontalDrag)
{
    struct Case
    {
        float raw;
        const char* text;
    };
    const std::vector<Case> cases = {
        {50, "CENT"}, {25, "L25"}, {75, "25R"}, {0, "L50"}, {100, "50R"},
    };
    for (const Case& c : cases) {
        auto m = box(ParamTextBoxKind::Pan, 0, 100, 0.01f, "%03.2f");
        m.setValue(c.raw * 0.01f);
        EXPECT_EQ(m.drawnText(), c.text) << c.raw;
        EXPECT_NEAR(m.bar(80, 20).w, 80 * c.raw / 100.0, 1e-3);
        EXPECT_DOUBLE_EQ(m.bar(80, 20).h, 20);
    }
    auto m = box(ParamTextBoxKind::Pan, 0, 100, 0.01f, "%03.2f");
    m.setValue(0.5f);
    m.drag(3, 0);
    EXPECT_NEAR(m.raw(), 53, 1e-3);
    m.drag(0, -20); // vertical movement does nothing
    EXPECT_NEAR(m.raw(), 53, 1e-3);
}

// calcFreq maps the bar fraction 0..1 onto 10..7000 Hz, and calcBar inverts it. Half height shows
// 264, which fits an exponential curve: 10 × 700^0.5 ≈ 264.6, truncated by "%5d". A coefficient of
// 1 makes setValue take Hz directly. 8000 lies inside max 10000, so it is accepted even though it
// is past the bar's top at 7000.
TEST(ParamTextBox, CutoffScaleDragAndRange)
{
    const double h = 100;
    auto m = box(ParamTextBoxKind::Cutoff, 10, 10000, 1.0f, "%5d", h);
    EXPECT_FLOAT_EQ(m.calcFreq(0.0f), 10.0f);
    EXPECT_NEAR(m.calcFreq(1.0f), 7000.0f, 0.01f);
    EXPECT_NEAR(m.calcBar(7000.0f), 1.0f, 1e-6);

    m.drag(0, -h / 2); // to half height
    EXPECT_EQ(m.getStringValue(), "  264");
    m.drag(0, -h / 2); // to the top
    EXPECT_EQ(m.getStringValue(), " 7000");
    m.drag(0, -50); // the bar stays inside the box
    EXPECT_DOUBLE_EQ(m.barValue(), h);

    EXPECT_TRUE(m.setValue(8000.0f)); // Hz, accepted, its bar reaches past the top
    EXPECT_GT(m.bar(60, h).h, h);
    EXPECT_FALSE(m.setValue(5.0f)); // below min: ignored
    EXPECT_EQ(m.raw(), 8000.0f);
    m.wheel(-1.0); // the wheel steps the frequency by 10 Hz
    EXPECT_EQ(m.raw(), 8010.0f);
}

// stepperClick adds one raw step and returns whether the value changed. A drag of -4 from 61 gives
// 65, and stepperValue follows it. The stepper kind draws a zero-sized bar.
TEST(ParamTextBox, StepperCountsRawStepsAndFollowsTheValue)
{
    auto m = box(ParamTextBoxKind::Stepper, 1, 127, 1.0f, "%3d");
    m.setValue(60);
    EXPECT_EQ(m.stepperValue(), 60);
    EXPECT_TRUE(m.stepperClick(+1));
    EXPECT_EQ(m.getStringValue(), " 61");
    m.drag(0, -4);
    EXPECT_EQ(m.raw(), 65.0f);
    EXPECT_EQ(m.stepperValue(), 65); // the drag moves the stepper with the value
    EXPECT_TRUE(m.bar(60, 20).h == 0 && m.bar(60, 20).w == 0); // no bar

    m.setValue(127);
    EXPECT_FALSE(m.stepperClick(+1)); // at the top: nothing changes, nothing reported
    EXPECT_EQ(m.raw(), 127.0f);
}

// A 40-wide strip 4040 high holds 4040 / 40 = 101 frames, giving values 0..100. Value 100 shifts
// the strip up 100 × 40 = 4000. hasFrame is false because the model loads no image. A 0 by 0 strip
// makes drag report nothing.
TEST(Knob, StripGeometryAndPositions)
{
    KnobModel k;
    k.setStrip(40, 4040);
    EXPECT_DOUBLE_EQ(k.mMaxIndex, 101);
    EXPECT_EQ(k.minVal, 0);
    EXPECT_EQ(k.maxVal, 100);
    EXPECT_EQ(k.getCurVal(), 0);
    k.setCurVal(100);
    EXPECT_DOUBLE_EQ(k.stripOffsetY(), -4000); // the bottom frame
    k.setCurVal(140);                          // from code: not clamped
    EXPECT_EQ(k.getCurVal(), 140);
    EXPECT_FALSE(k.hasFrame());

    KnobModel none; // no image
    none.setStrip(0, 0);
    EXPECT_FALSE(none.hasFrame());
    EXPECT_FALSE(none.drag(-10));
}

// Starting from 50, the cases fit floor(50 − dy) for drags and floor(50 − 5 × wheel) for the
// wheel. For example, 0.3 gives 48.5, then 48; -0.3 gives 51.5, then 51; -0.1 gives 50.5, then 50,
// so it is not reported. A case is reported only when the value changes.
TEST(Knob, DragAndWheelReportOnlyChanges)
{
    struct Case
    {
        const char* what;
        double dy, wheel;
        int expected;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"wheel 0.3", 0, 0.3, 48, true},
        {"wheel -0.3", 0, -0.3, 51, true},
        {"one notch from JUCE", 0, scrollingDeltaFromJuce(50.0f / 256.0f), 45, true},
        {"drag 2 up", -2, 0, 52, true},
        {"drag half a point up", -0.5, 0, 50, false},
        {"drag far up", -500, 0, 100, true},
        {"drag far down", 500, 0, 0, true},
        {"wheel 0.1", 0, 0.1, 49, true},
        {"wheel 0.05", 0, 0.05, 49, true},
        {"wheel -0.1", 0, -0.1, 50, false},
    };
    for (const Case& c : cases) {
        KnobModel k;
        k.setStrip(40, 4040);
        k.setCurVal(50);
        // A non-zero dy chooses the drag; otherwise the wheel value is used.
        const bool reported = c.dy != 0 ? k.drag(c.dy) : k.wheel(c.wheel);
        EXPECT_EQ(k.getCurVal(), c.expected) << c.what;
        EXPECT_EQ(reported, c.reported) << c.what;
    }
}

// One notch, 50/256, scales by 256/50 to exactly one line, and its sign is kept.
TEST(WheelScale, OneNotchIsOneScrollingLine)
{
    EXPECT_DOUBLE_EQ(scrollingDeltaFromJuce(50.0f / 256.0f), 1.0);
    EXPECT_DOUBLE_EQ(scrollingDeltaFromJuce(-50.0f / 256.0f), -1.0);
}

// A new switch is off: it shows its border and no on-image. Each toggle flips the value, and
// setValue(2) reads back as 1.
TEST(Switch, ClicksToggleAndValuesAreZeroOrOne)
{
    SwitchModel s;
    EXPECT_TRUE(s.showsBorder());
    EXPECT_FALSE(s.showsOnImage());
    s.toggle();
    EXPECT_EQ(s.getValue(), 1);
    EXPECT_FALSE(s.showsBorder());
    EXPECT_TRUE(s.showsOnImage());
    s.toggle();
    EXPECT_EQ(s.getValue(), 0);
    EXPECT_TRUE(s.showsBorder());
    s.setValue(2);
    EXPECT_EQ(s.getValue(), 1);
    s.setValue(0);
    EXPECT_EQ(s.getValue(), 0);
}
