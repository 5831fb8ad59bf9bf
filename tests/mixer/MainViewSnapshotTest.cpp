// The mixer drawn offscreen: each strip's parts sit at their frames (given from the lower
// left, drawn from the top left), the knobs show the kit's level and pan, the master knob
// the master gain.
#include "app/controls/ControlImages.h"
#include "app/mixer/MainScene.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/mixer/MainWindowFixture.h"

using korvo::test::maxPixelDifference;

namespace {

juce::Image stripFrame(const char* name, int index)
{
    const juce::Image strip = korvo::controls::imageNamed(name);
    const int w = strip.getWidth();
    return strip.getClippedImage({0, index * w, w, w});
}

} // namespace

TEST_F(MainWindowFixture, StripsAndMasterKnobAreDrawnAtTheirFrames)
{
    gInstLevel[3] = 0.62;
    gInstPan[3] = 0.2;
    gDrum.m_masterGain = 0.35;
    vc->viewDidLoad();
    MainView2& v = view();
    EXPECT_EQ(v.getWidth(), MainView2::kWidth);
    EXPECT_EQ(v.getHeight(), MainView2::kHeight);

    // Slot 3: level knob (20 + 59 x 3, 150) and pan knob (.., 108), 40 x 40, lower left.
    const auto levelFrame = MainView2::frameFromBottomLeft(197, 150, 40, 40);
    const auto panFrame = MainView2::frameFromBottomLeft(197, 108, 40, 40);
    EXPECT_EQ(v.knob(3)->getBounds(), levelFrame);
    EXPECT_EQ(levelFrame, juce::Rectangle<int>(197, 36, 40, 40));
    EXPECT_EQ(v.pan(3)->getBounds(), juce::Rectangle<int>(197, 78, 40, 40));
    EXPECT_EQ(v.nameButton(3)->getBounds(), juce::Rectangle<int>(190, 124, 53, 20));
    EXPECT_EQ(v.noteField(3)->getBounds(), juce::Rectangle<int>(210, 143, 15, 11));
    EXPECT_EQ(v.playButton(3)->getBounds(), juce::Rectangle<int>(201, 161, 35, 50));
    EXPECT_EQ(v.channelLabel(3)->getBounds(), juce::Rectangle<int>(203, 15, 26, 17));

    const juce::Image shot = v.createComponentSnapshot(v.getLocalBounds(), true, 1.0f);
    EXPECT_LE(
        maxPixelDifference(shot.getClippedImage(levelFrame), stripFrame("korvo_orange_40", 62)), 2);
    EXPECT_LE(maxPixelDifference(shot.getClippedImage(panFrame), stripFrame("korvo_white_40", 20)),
              2);
    EXPECT_LE(maxPixelDifference(shot.getClippedImage(MainView2::masterKnobFrame()),
                                 stripFrame("korvo_master_60", 35)),
              2);
    // Every strip has its knobs drawn (slot 15 at the far right too).
    EXPECT_LE(maxPixelDifference(shot.getClippedImage(v.knob(15)->getBounds()),
                                 stripFrame("korvo_orange_40", 100)),
              2);

    // The window's scene puts its backdrop behind: the strip panel and the pad show.
    MainScene scene(v);
    const juce::Image full = scene.createComponentSnapshot(scene.getLocalBounds(), true, 1.0f);
    const juce::Colour pad = full.getPixelAt(v.playButton(3)->getBounds().getCentreX(),
                                             v.playButton(3)->getBounds().getCentreY());
    const juce::Colour gap = full.getPixelAt(5, 100); // left of the first strip
    EXPECT_EQ(pad.getAlpha(), 255);
    EXPECT_NE(pad.getARGB(), gap.getARGB());
    const juce::Colour name =
        full.getPixelAt(v.nameButton(3)->getX() + 3, v.nameButton(3)->getBounds().getCentreY());
    EXPECT_GT(name.getBrightness(), 0.7f); // the light name button
}
