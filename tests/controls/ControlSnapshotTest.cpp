// The controls drawn offscreen and driven by synthetic pointer events: the knob shows the
// strip's frame for its position, the value box its bar, the switch its image only when on;
// which input each control reports.
#include "app/controls/CBgButton1.h"
#include "app/controls/CParamTextBox1.h"
#include "app/controls/ControlImages.h"
#include "app/controls/CustomKnobViewV.h"
#include "tests/controls/SyntheticEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using korvo::test::maxPixelDifference;
using korvo::test::snapshot;

namespace {

class Controls : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

struct KnobCounter : CustomKnobViewVdelegate
{
    int count = 0;
    void changeValue(CustomKnobViewV*) override { ++count; }
};

struct BoxCounter : CParamTextBox1Delegate
{
    int count = 0;
    void changeTextBox(CParamTextBox1*) override { ++count; }
};

struct SwitchCounter : CBgButtonDelegate
{
    int count = 0;
    void changeValue(CBgButton1*) override { ++count; }
};

juce::Image stripFrame(const char* name, int index)
{
    const juce::Image strip = korvo::controls::imageNamed(name);
    const int w = strip.getWidth();
    return strip.getClippedImage({0, index * w, w, w});
}

bool isGreenish(juce::Colour c)
{
    return c.getAlpha() > 40 && c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40;
}

} // namespace

TEST_F(Controls, KnobStripsAreDrawnWithOneFramePerPosition)
{
    for (const char* name : {"korvo_orange_40", "korvo_white_40", "korvo_master_60"}) {
        const juce::Image strip = korvo::controls::imageNamed(name);
        ASSERT_TRUE(strip.isValid()) << name;
        EXPECT_EQ(strip.getHeight(), strip.getWidth() * korvo::controls::kKnobFrames) << name;
        // Neighbouring frames differ: the pointer turns.
        EXPECT_GT(maxPixelDifference(stripFrame(name, 10), stripFrame(name, 60)), 100) << name;
    }
    EXPECT_FALSE(korvo::controls::imageNamed("no such image").isValid());
}

// The images are kept for the whole process. Debug builds count JUCE's objects and report
// those alive when the count ends: a process that drew controls must end without a report
// (ctest runs every test in a process of its own, so the child starts with no image made).
TEST(ControlImages, KeptImagesAreNotReportedAsLeftAtExit)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        bool drawn = false;
        {
            juce::ScopedJuceInitialiser_GUI juce;
            drawn = korvo::controls::imageNamed("korvo_white_40").isValid() &&
                    korvo::controls::imageNamed("SwRedBack").isValid();
        }
        std::exit(drawn ? 0 : 1);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_EQ(said.find("Leaked objects"), std::string::npos) << said;
}

TEST_F(Controls, KnobShowsTheFrameOfItsPosition)
{
    CustomKnobViewV knob({0, 0, 40, 40}, "korvo_orange_40");
    EXPECT_EQ(knob.maxVal(), 100);
    for (int position : {0, 37, 100}) {
        knob.setCurVal(position);
        EXPECT_LE(maxPixelDifference(snapshot(knob), stripFrame("korvo_orange_40", position)), 2)
            << position;
    }
    EXPECT_GT(maxPixelDifference(snapshot(knob), stripFrame("korvo_orange_40", 99)), 20);

    // A bigger view shows the face centred, unscaled.
    CustomKnobViewV wide({0, 0, 60, 60}, "korvo_white_40");
    wide.setCurVal(5);
    const juce::Image shot = snapshot(wide).getClippedImage({10, 10, 40, 40});
    EXPECT_LE(maxPixelDifference(shot, stripFrame("korvo_white_40", 5)), 2);
}

TEST_F(Controls, KnobReportsOnlyMovesThatChangeIt)
{
    CustomKnobViewV knob({0, 0, 40, 40}, "korvo_white_40");
    KnobCounter counter;
    knob.setDelegate(&counter);
    knob.setCurVal(50);              // from code: not reported
    knob.setTopLeftPosition(30, 10); // nor a new place in its window
    EXPECT_EQ(counter.count, 0);

    korvo::test::drag(knob, {20, 20}, {{20, 17}, {20, 17}, {20, 19}});
    EXPECT_EQ(knob.getCurVal(), 51);
    EXPECT_EQ(counter.count, 2); // the second event did not move it
    EXPECT_LE(maxPixelDifference(snapshot(knob), stripFrame("korvo_white_40", 51)), 2);

    korvo::test::wheel(knob, 50.0f / 256.0f); // one notch: 5 positions down
    EXPECT_EQ(knob.getCurVal(), 46);
    EXPECT_EQ(counter.count, 3);
}

TEST_F(Controls, ValueBoxBarTextAndReports)
{
    CParamTextBox1 box;
    box.setBounds(0, 0, 80, 20);
    box.setMin(0, 100, 0.01f, "%03.2f");
    BoxCounter counter;
    box.setDelegate(&counter);
    box.setValue(0.5f);
    ASSERT_NE(box.textField(), nullptr);
    EXPECT_EQ(box.textField()->getText(), "0.50");

    juce::Image shot = snapshot(box);
    EXPECT_TRUE(isGreenish(shot.getPixelAt(40, 15))); // lower half: bar
    EXPECT_FALSE(isGreenish(shot.getPixelAt(40, 5))); // upper half: none

    box.setValue(1.5f); // ignored
    EXPECT_EQ(box.textField()->getText(), "0.50");
    EXPECT_EQ(counter.count, 0);

    korvo::test::drag(box, {40, 10}, {{40, 7}, {40, 7}});
    EXPECT_EQ(box.textField()->getText(), "0.53");
    EXPECT_EQ(counter.count, 2); // every drag event, also the one that changed nothing
    korvo::test::drag(box, {40, 10}, {{40, -500}});
    EXPECT_EQ(box.textField()->getText(), "1.00");
    korvo::test::wheel(box, 0.001f); // too small to step
    EXPECT_EQ(box.textField()->getText(), "1.00");
    EXPECT_EQ(counter.count, 4);
    shot = snapshot(box);
    EXPECT_TRUE(isGreenish(shot.getPixelAt(40, 2)));
}

TEST_F(Controls, BipolarAndPanBoxesDrawTheirBars)
{
    CParamTextBox2 bipolar;
    bipolar.setBounds(0, 0, 80, 20);
    bipolar.setMin(-100, 100, 1.0f, "%3d");
    bipolar.setValue(-100.0f);
    juce::Image shot = snapshot(bipolar);
    EXPECT_TRUE(isGreenish(shot.getPixelAt(40, 15)));
    EXPECT_FALSE(isGreenish(shot.getPixelAt(40, 5)));
    EXPECT_EQ(bipolar.textField()->getText(), "-100");

    CParamTextBoxPan pan;
    pan.setBounds(0, 0, 80, 20);
    pan.setMin(0, 100, 0.01f, "%03.2f");
    pan.setValue(0.25f);
    shot = snapshot(pan);
    EXPECT_TRUE(isGreenish(shot.getPixelAt(10, 10)));
    EXPECT_FALSE(isGreenish(shot.getPixelAt(60, 10)));
    EXPECT_EQ(pan.textField()->getText(), "L25"); // set while drawing
}

TEST_F(Controls, StepperBoxCountsAndReports)
{
    CParamTextBoxWithStepper box;
    box.setBounds(0, 0, 50, 31);
    box.setMin(1, 127, 1.0f, "%3d");
    EXPECT_EQ(box.getWidth(), 62); // widened for the stepper
    BoxCounter counter;
    box.setDelegate(&counter);
    box.setValue(60.0f);
    box.onStepper(+1);
    EXPECT_EQ(box.getValue(), 61.0f);
    EXPECT_EQ(box.textField()->getText(), " 61");
    EXPECT_EQ(counter.count, 1);
}

TEST_F(Controls, SwitchShowsItsImageOnlyWhenOn)
{
    CBgButton1 sw;
    sw.setBounds(0, 0, 20, 20);
    sw.setImageON("SwRedBack", "WhiteBack");
    SwitchCounter counter;
    sw.setDelegate(&counter);
    EXPECT_FALSE(sw.offImage().isValid()); // the off name is not used
    EXPECT_TRUE(sw.showsBorder());
    EXPECT_FALSE(sw.shownImage().isValid());

    sw.mouseDown(korvo::test::mouseEventAt(sw, {10, 10}));
    EXPECT_EQ(sw.getValue(), 1);
    EXPECT_FALSE(sw.showsBorder());
    EXPECT_TRUE(sw.shownImage().isValid());
    EXPECT_EQ(counter.count, 1);
    const juce::Colour middle = snapshot(sw).getPixelAt(10, 10);
    EXPECT_GT(middle.getRed(), 150);
    EXPECT_LT(middle.getGreen(), 120);

    sw.mouseDown(korvo::test::mouseEventAt(sw, {10, 10}));
    EXPECT_EQ(sw.getValue(), 0);
    EXPECT_FALSE(sw.shownImage().isValid());
    EXPECT_EQ(counter.count, 2);

    sw.setValue(2); // from code: acts as 1, not reported
    EXPECT_EQ(sw.getValue(), 1);
    EXPECT_EQ(counter.count, 2);
}
