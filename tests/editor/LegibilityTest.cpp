// Every editor window can be read as it opens: its texts, ticks and outlines against what
// they are drawn on (the instrument window also while an audition sounds), the dark ink of the
// read-outs in the rendered windows, and the zoom step that is on. Each window's picture is
// left in the build's artifacts.
#include "tests/support/Legibility.h"
#include "app/editor/BiQuadEditVC.h"
#include "app/editor/EditorLookAndFeel.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/EnvEditVC.h"
#include "app/editor/EnvEditView.h"
#include "app/editor/InstEditorSegues.h"
#include "app/editor/InstMetallicEditVC.h"
#include "app/editor/Inst_NoteNoVC.h"
#include "app/editor/WaveShapeEditVC.h"
#include "app/editor/envelope/EnvEditModel.h"
#include "app/graph/TimeView.h"
#include "app/shell/Storyboard.h"
#include "tests/controls/SyntheticEvents.h"
#include "tests/editor/EditorWindowFixture.h"
#include "tests/support/SharedFolder.h"

#include <functional>

namespace {

using korvo::test::coloursCovering;
using korvo::test::contrastRatio;
using korvo::test::illegibleInks;
using korvo::test::inksOnPaper;
using korvo::test::relativeLuminance;
using korvo::test::renderOpaque;

class LegibilityTest : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        korvo::app::registerEnvelopeEditorSegue(false);
        korvo::app::registerBiquadEditorSegue(false);
        korvo::app::registerWaveShapeEditorSegue(false);
        open(0);
    }

    void TearDown() override
    {
        korvo::app::destroyEditorWindows();
        EditorWindowFixture::TearDown();
    }

    // The content of the window a segue opens.
    static juce::Component& openBySegue(const char* segue)
    {
        korvo::app::performSegue(segue);
        return korvo::app::editorWindows().back()->controller().view();
    }

    static juce::Component& child(juce::Component& root, const juce::String& id)
    {
        auto* c = find(root, id);
        EXPECT_NE(c, nullptr) << id;
        return c != nullptr ? *c : root;
    }

    // Pixels of `area` of the rendered window that are dark ink (relative luminance below
    // 0.2, where the light face is above 0.8).
    static int darkPixels(const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += relativeLuminance(image.getPixelAt(x, y)) < 0.2 ? 1 : 0;
        return n;
    }

    static void leavePicture(const juce::Image& image, const juce::String& name)
    {
        ASSERT_TRUE(korvo::test::makeSharedFolder(KORVO_ARTIFACT_DIR)) << KORVO_ARTIFACT_DIR;
        const juce::File dir(KORVO_ARTIFACT_DIR);
        const juce::File file = dir.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
};

TEST(Legibility, ContrastFollowsTheRelativeLuminanceFormula)
{
    EXPECT_NEAR(contrastRatio(juce::Colours::black, juce::Colours::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(juce::Colours::white, juce::Colours::white), 1.0, 1e-9);
    // Mid grey #777777 on white is the classic borderline case, just under 4.5.
    EXPECT_NEAR(contrastRatio(juce::Colour(0xff777777), juce::Colours::white), 4.48, 0.01);
    EXPECT_NEAR(relativeLuminance(juce::Colour(0xff0000ff)), 0.0722, 1e-9);
}

// The faults the check is there for, on a light face: JUCE's default (dark) scheme draws
// white text and ticks, its plain light scheme outlines white buttons in a grey that hardly
// differs from the face. The editors' own look has neither.
TEST(Legibility, PaleInkOnALightFaceIsCaught)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Face : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffe8e8e8)); }
    } face;
    face.setSize(300, 60);
    juce::Label label({}, "Frequency (Hz)");
    juce::ToggleButton box("Biquad 1");
    juce::TextButton button("2s");
    box.setToggleState(true, juce::dontSendNotification);
    label.setBounds(0, 0, 200, 30);
    box.setBounds(0, 30, 200, 30);
    button.setBounds(210, 10, 60, 24);
    const std::pair<juce::Component*, const char*> ids[] = {
        {&label, "label"}, {&box, "box"}, {&button, "button"}};
    for (const auto& [c, id] : ids) {
        c->setComponentID(id);
        face.addAndMakeVisible(c);
    }

    juce::LookAndFeel_V4 dark;
    juce::LookAndFeel_V4 plainLight(juce::LookAndFeel_V4::getLightColourScheme());
    EditorLookAndFeel editors;
    const struct
    {
        const char* name;
        juce::LookAndFeel* look;
        std::vector<const char*> found;
    } cases[] = {
        {"dark", &dark, {"label text", "box text", "box tick"}},
        {"plain light", &plainLight, {"button outline"}},
        {"editors", &editors, {}},
    };
    for (const auto& c : cases) {
        face.setLookAndFeel(c.look);
        const juce::String found = illegibleInks(face);
        for (const char* f : c.found)
            EXPECT_TRUE(found.contains(f)) << c.name << ": " << f << "\n" << found;
        EXPECT_EQ(found.isEmpty(), c.found.empty()) << c.name << "\n" << found;
    }
    face.setLookAndFeel(nullptr);
}

TEST_F(LegibilityTest, EveryEditorWindowReadsAsItOpens)
{
    InstMetallicEditVC metallic;
    metallic.viewDidAppear();
    Inst_NoteNoVC noteNumbers;
    noteNumbers.viewDidAppear();
    const struct
    {
        const char* name;
        std::function<juce::Component&()> open;
        size_t inks; // at least this many inks are checked
    } windows[] = {
        {"instrument", [&]() -> juce::Component& { return panel(); }, 40},
        {"envelope", []() -> juce::Component& { return openBySegue(kSegueShowEnvelope); }, 40},
        {"biquad", []() -> juce::Component& { return openBySegue(kSegueShowBiquad); }, 20},
        {"wave-shape", []() -> juce::Component& { return openBySegue(kSegueShowWaveShape); }, 1},
        {"metallic", [&]() -> juce::Component& { return metallic.view(); }, 8},
        {"note-numbers", [&]() -> juce::Component& { return noteNumbers.view(); }, 32},
    };
    for (const auto& w : windows) {
        juce::Component& root = w.open();
        EXPECT_EQ(illegibleInks(root), "") << w.name;
        EXPECT_GE(inksOnPaper(root).size(), w.inks) << w.name;
        leavePicture(renderOpaque(root), w.name);
    }
}

TEST_F(LegibilityTest, TheInstrumentWindowReadsWhileAnAuditionSounds)
{
    auto& play = dynamic_cast<juce::TextButton&>(child(panel(), "mPlayButton"));
    auto& held = dynamic_cast<PlayDurationButton&>(child(panel(), "mPlayDurationButton"));
    panel().onPlayButton();
    held.mouseDown(korvo::test::mouseEventAt(held, {5, 5}));
    ASSERT_TRUE(panel().audition().mPlay());
    EXPECT_EQ(illegibleInks(panel()), "");
    // Both titles are checked in their sounding green.
    int greenTitles = 0;
    for (const auto& i : inksOnPaper(panel()))
        if ((i.component == &play || i.component == &held) && i.what == "text") {
            EXPECT_GT(i.ink.getGreen(), i.ink.getRed() + 80) << i.describe();
            ++greenTitles;
        }
    EXPECT_GE(greenTitles, 2);
    leavePicture(renderOpaque(panel()), "instrument-auditioning");
    held.mouseUp(korvo::test::mouseEventAt(held, {5, 5}));
}

TEST_F(LegibilityTest, ReadOutsShowDarkText)
{
    auto& env = openBySegue(kSegueShowEnvelope);
    // The frequency graph's read-out shows "?" on a first opening.
    auto& readOut = child(env, "mFreqInfo");
    ASSERT_EQ(dynamic_cast<juce::Label&>(readOut).getText(), "?");
    EXPECT_GE(darkPixels(renderOpaque(env), readOut.getBounds()), 8);

    auto& shape = openBySegue(kSegueShowWaveShape);
    auto& field = child(shape, "mAxisView");
    ASSERT_EQ(dynamic_cast<juce::Label&>(field).getText(), "X:0 Y:0");
    EXPECT_GE(darkPixels(renderOpaque(shape), field.getBounds()), 30);
}

// A drag writes "X: .., Y: ..,    Time: .. (.. sample), Freq: .." (or "Level: ..") into the
// graph's read-out. At the largest zoom, scrolled to the scroll bar's end, on linear scales up
// to the top of each range and with the pointer far outside the graph, every such text fits its
// field in the field's own font, and the value at its end is drawn.
TEST_F(LegibilityTest, EnvelopeReadOutsShowTheWholeTextForTheLongestValues)
{
    auto& env = dynamic_cast<EnvEditView&>(openBySegue(kSegueShowEnvelope));
    env.mFreqMaxCombo->setSelectedItemIndex(3, juce::sendNotificationSync); // 10k
    env.onFreqLin();
    env.onAmpLin();
    env.onScale(13); // 10 s
    env.mScroll->setValue(EnvEditView::kScrollMax, juce::sendNotificationSync);
    ASSERT_EQ(gScrollPos, EnvEditView::kScrollMax);

    const struct
    {
        juce::Component* graph;
        const char* readOut;
        const char* top; // the value at the top of the range, as the read-out ends
    } graphs[] = {{env.mFreqView.get(), "mFreqInfo", "Freq: 10000.000"},
                  {env.mAmpView.get(), "mAmpInfo", "Level: 1.000"}};
    for (const auto& g : graphs) {
        auto& label = dynamic_cast<juce::Label&>(child(env, g.readOut));
        const juce::Font font = label.getLookAndFeel().getLabelFont(label);
        const float room = float(label.getWidth() - label.getBorderSize().getLeftAndRight());
        for (const juce::Point<float> at : {juce::Point<float>{-32768, -32768},
                                            {32767, -32768},
                                            {-32768, 32767},
                                            {32767, 32767}}) {
            g.graph->mouseDrag(korvo::test::mouseEventAt(*g.graph, at));
            const juce::String text = label.getText();
            SCOPED_TRACE(text.toStdString());
            EXPECT_LE(font.getStringWidthFloat(text), room);
            if (at.y < 0) { // above the graph: the top of the range
                EXPECT_TRUE(text.endsWith(g.top));
            }
        }
        // The last figure of the value (the read-out of the pointer high and far right) is ink.
        g.graph->mouseDrag(korvo::test::mouseEventAt(*g.graph, {32767, -32768}));
        const juce::String text = label.getText();
        ASSERT_TRUE(text.contains("30.00000 (1323000.0 sample)")) << text;
        const int end = label.getX() + label.getBorderSize().getLeft() +
                        juce::roundToInt(font.getStringWidthFloat(text));
        const int lastFigure = juce::roundToInt(font.getStringWidthFloat("0"));
        const juce::Rectangle<int> value(end - lastFigure, label.getY(), lastFigure,
                                         label.getHeight());
        const juce::Image image = renderOpaque(env);
        EXPECT_GE(darkPixels(image, value), 4) << g.readOut;
        EXPECT_EQ(darkPixels(image, {end + 2, label.getY(), 40, label.getHeight()}), 0)
            << g.readOut << ": nothing is drawn after the value";
        leavePicture(image, juce::String("envelope-read-out-") + g.readOut);
    }
    gScrollPos = 0;
    gCurZoom = 11;
    gRange = 2.0;
}

TEST_F(LegibilityTest, TheZoomStepThatIsOnStandsOut)
{
    auto& env = openBySegue(kSegueShowEnvelope);
    const juce::Image image = renderOpaque(env);
    auto fill = [&](const char* id) {
        return coloursCovering(image, child(env, id).getBounds()).front();
    };
    const juce::Colour on = fill("mWaveScale2sSw");
    const juce::Colour face = image.getPixelAt(2, 2);
    for (const char* off : {"mWaveScale1sSw", "mWaveScale5sSw", "mWaveScale0_5msSw"})
        EXPECT_GE(contrastRatio(on, fill(off)), 3.0) << off;
    EXPECT_GE(contrastRatio(on, face), 3.0);
}

} // namespace
