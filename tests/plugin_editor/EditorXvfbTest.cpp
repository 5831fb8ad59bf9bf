// The graph editors and point tables in real windows on a private X server, driven by real X
// input through xdotool: points added, dragged and deleted, an arrow key, a biquad type
// button and slider, a wave-shape drag, a table cell edited and committed, a table menu.
// The model is checked after each step and every window is grabbed into a PNG artifact.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/table/TableWaveShapeComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/XdotoolInput.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

struct Window : juce::DocumentWindow
{
    Window(const juce::String& title, juce::Component* content, int w, int h, juce::Point<int> at)
        : juce::DocumentWindow(title, juce::Colour(0xff0e345au), juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(false);
        setContentOwned(content, true);
        setContentComponentSize(w, h);
        setTopLeftPosition(at);
        setVisible(true);
    }
    void closeButtonPressed() override {}
};

// The five tables at the partial page's bounds.
struct TablePanel : juce::Component
{
    explicit TablePanel(KorvoParameter* m)
        : pitch(0, 0, m, ParamEnvelope::env_pitch), amp(0, 0, m, ParamEnvelope::env_osc_amp),
          wave(0, 0, m), vcf(0, 0, m, ParamEnvelope::env_vcf), vca(0, 0, m, ParamEnvelope::env_vca)
    {
        for (auto* t : std::initializer_list<juce::Component*>{&pitch, &amp, &wave, &vcf, &vca})
            addAndMakeVisible(t);
        pitch.setBounds(96, 39, 215, 160);
        amp.setBounds(96, 236, 215, 160);
        wave.setBounds(331, 367, 217, 156);
        vcf.setBounds(720, 60, 221, 108);
        vca.setBounds(720, 206, 225, 114);
    }
    TableFreqEnvComponent pitch;
    TableLevelEnvComponent amp;
    TableWaveShapeComponent wave;
    TableFreqEnvComponent vcf;
    TableLevelEnvComponent vca;
};

} // namespace

TEST(EditorXvfb, RealInputEditsTheModelThroughEveryEditor)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    auto model = makeDefaultKit();
    ParameterPartial& p = *model->mInst[0]->mPartial[0];

    auto* amp = new AmpEnvDraw(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    auto* vcaEd = new AmpEnvDraw(0, 0, model.get(), ParamEnvelope::env_vca);
    auto* vcfEd = new FreqEnvDraw(0, 0, model.get());
    auto* pitchEd = new PitchEnvDraw(0, 0, model.get());
    auto* wave = new WaveShapeDraw(0, 0, model.get());
    auto* biquad = new BiquadDraw(0, 0, model.get(), 0);
    auto* panel = new TablePanel(model.get());
    panel->setSize(960, 550);
    std::vector<std::unique_ptr<Window>> windows;
    windows.emplace_back(new Window("AMP Env [1]", amp, 802, 450, {0, 0}));
    windows.emplace_back(new Window("VCA Env [1]", vcaEd, 802, 450, {820, 0}));
    windows.emplace_back(new Window("VCF Env [1]", vcfEd, 802, 450, {1640, 0}));
    windows.emplace_back(new Window("Pitch Env [1]", pitchEd, 802, 450, {0, 500}));
    windows.emplace_back(new Window("Wave Shape [1][1]", wave, 364, 364, {820, 500}));
    windows.emplace_back(new Window("Biquad Filter [1]", biquad, 599, 750, {1640, 500}));
    windows.emplace_back(new Window("Partial tables", panel, 960, 550, {0, 1000}));
    EXPECT_EQ(amp->getBounds().getWidth(), 802);
    EXPECT_EQ(amp->getHeight(), 450);
    EXPECT_EQ(wave->getWidth(), 364);
    EXPECT_EQ(wave->getHeight(), 364);
    EXPECT_EQ(wave->mGraph, juce::Rectangle<float>(32, 32, 300, 300)); // square
    EXPECT_EQ(biquad->getHeight(), 750);
    // Every window on the screen before the first click is aimed at it.
    ASSERT_TRUE(eventually([&] {
        for (const auto& w : windows)
            if (x.find(w->getName().toStdString()) == 0)
                return false;
        return true;
    }));
    // The editor's wake for events left in Xlib's queue is not in these windows: the waits
    // nudge the pointer instead.
    MouseUps ups(true);

    // 1. A right click on empty graph area adds a point to the oscillator-amplitude curve.
    ParamEnvelope& ampEnv = *p.mOsc->mAmpEnv;
    const int before = ampEnv.mPoints.size();
    auto& g = amp->graph();
    ASSERT_TRUE(ups.handle([&] {
        return clickAt(screenOf(g, {g.columnOf(150), g.rowOf(-30)}), 3);
    }));
    ASSERT_EQ(ampEnv.mPoints.size(), before + 1);
    const int added = 2; // after the points at 0, 100 ms
    EXPECT_FLOAT_EQ(ampEnv.mPoints[added].x, 150.0f);

    // 2. The added point dragged to 170 ms (before the next point at 200 ms).
    ASSERT_TRUE(ups.handle([&] {
        return dragFromTo(screenOf(g, {g.columnOf(150), g.rowOf(ampEnv.mPoints[added].y)}),
                          screenOf(g, {g.columnOf(170), g.rowOf(-20)}));
    }));
    EXPECT_NEAR(ampEnv.mPoints[added].x, 170.0f, 1.0f);
    EXPECT_NEAR(ampEnv.mPoints[added].y, g.valueOfRow(g.rowOf(-20)), 0.5f);

    // 3. A right click on it deletes it.
    ASSERT_TRUE(ups.handle([&] {
        return clickAt(
            screenOf(g, {g.columnOf(ampEnv.mPoints[added].x), g.rowOf(ampEnv.mPoints[added].y)}),
            3);
    }));
    EXPECT_EQ(ampEnv.mPoints.size(), before);

    // 4. An arrow key with the pointer over the editor: a shorter span.
    const int span = amp->mTimeIndex;
    ASSERT_EQ(xdotool({"key", "Left"}), 0);
    eventuallyNudged([&] { return amp->mTimeIndex != span; });
    EXPECT_EQ(amp->mTimeIndex, 7);

    // 5. A biquad type button and the Freq slider of stage 1.
    ASSERT_TRUE(ups.handle([&] {
        return clickAt(screenOf(*biquad->mTypeButtons[0][0],
                                biquad->mTypeButtons[0][0]->getLocalBounds().getCentre().toFloat()),
                       1);
    }));
    EXPECT_EQ(p.mBiquad1->mType, 0);
    auto& freq = *biquad->mSliders[0][BiquadDraw::kFreq];
    const float oldFreq = p.mBiquad1->mFreq;
    ASSERT_TRUE(ups.handle([&] {
        return clickAt(screenOf(freq, {float(freq.getWidth() - 20), float(freq.getHeight()) / 2}),
                       1);
    }));
    EXPECT_GT(p.mBiquad1->mFreq, oldFreq);
    EXPECT_FLOAT_EQ(p.mBiquad1->mFreq, BiquadDraw::freqText(freq.getValue()).getFloatValue());

    // 6. The wave-shape curve's centre point dragged up.
    ParamWaveShape& curve = *p.mOsc->mWaveShape;
    ASSERT_TRUE(ups.handle([&] {
        return dragFromTo(screenOf(*wave, wave->pixelOf(0, 0).toFloat()),
                          screenOf(*wave, wave->pixelOf(0.1f, 0.5f).toFloat()));
    }));
    EXPECT_NEAR(curve.mPoints[2].x, 0.1f, 0.02f);
    EXPECT_NEAR(curve.mPoints[2].y, 0.5f, 0.02f);

    // 7. A VCF cell edited: double-click, type, Return.
    ParamEnvelope& vcfEnv = *p.mVcf->mVcfEnv;
    panel->vcf.table.updateContent();
    auto* cell = panel->vcf.table.getCellComponent(3, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ups.handle(
        [&] {
            return clickAt(screenOf(*cell, cell->getLocalBounds().getCentre().toFloat()), 1, 2);
        },
        2));
    // The keys go where the double-click opened the cell's text editor.
    ASSERT_TRUE(eventually([] {
        return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) !=
               nullptr;
    }));
    ASSERT_EQ(xdotool({"key", "ctrl+a"}), 0);
    ASSERT_EQ(xdotool({"type", "555"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    eventuallyNudged([&] { return vcfEnv.mPoints[1].y == 555.0f; });
    EXPECT_FLOAT_EQ(vcfEnv.mPoints[1].y, 555.0f);

    // 8. The VCA table's cell menu: "Add" a copy of row 2.
    ParamEnvelope& vcaEnv = *p.mVca->mVcaEnv;
    const int vcaBefore = vcaEnv.mPoints.size();
    panel->vca.table.updateContent();
    auto* vcaCell = panel->vca.table.getCellComponent(2, 2);
    ASSERT_NE(vcaCell, nullptr);
    ASSERT_EQ(clickAt(screenOf(*vcaCell, vcaCell->getLocalBounds().getCentre().toFloat()), 3), 0);
    // The keys go to the menu once it is shown (modal: it takes them from any of our windows).
    // The right-click, like every input to windows without the editor's wake, may wait unread.
    ASSERT_TRUE(eventuallyNudged([] {
        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        return menu != nullptr && menu->isShowing();
    }));
    ASSERT_EQ(xdotool({"key", "Down"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    eventuallyNudged([&] { return vcaEnv.mPoints.size() != vcaBefore; });
    EXPECT_EQ(vcaEnv.mPoints.size(), vcaBefore + 1);
    EXPECT_FLOAT_EQ(vcaEnv.mPoints[3].x, vcaEnv.mPoints[2].x);

    // Each window grabbed, probed for our own drawing.
    const struct
    {
        const char* title;
        const char* file;
        juce::Rectangle<int> area;
        juce::uint32 colour;
        int tolerance, least;
    } probes[] = {
        {"AMP Env [1]", "plg-editor-amp.png", {152, 60, 632, 300}, 0xfff08000u, 40, 50},
        {"VCA Env [1]", "plg-editor-vca.png", {152, 60, 632, 300}, 0xff00f0f0u, 40, 50},
        {"VCF Env [1]", "plg-editor-vcf.png", {152, 60, 632, 300}, 0xfff00000u, 40, 20},
        {"Pitch Env [1]", "plg-editor-pitch.png", {152, 60, 632, 300}, 0xff00f000u, 40, 20},
        {"Wave Shape [1][1]", "plg-editor-wave.png", {0, 26, 364, 364}, 0xffff0000u, 60, 100},
        {"Biquad Filter [1]", "plg-editor-biquad.png", {30, 470, 546, 256}, 0xffda6d82u, 30, 100},
        {"Partial tables",
         "plg-editor-tables.png",
         {96, 26 + 39, 215, 160},
         0xff4a5f6au,
         4,
         20}, // outline
    };
    for (const auto& probe : probes) {
        const auto count = [&](const juce::Image& image) {
            return countNear(image, probe.area, juce::Colour(probe.colour), probe.tolerance);
        };
        const auto image = grabOnceShown(x, probe.title, probe.file, [&](const juce::Image& i) {
            return count(i) > probe.least;
        });
        ASSERT_TRUE(image.isValid()) << probe.title;
        EXPECT_GT(count(image), probe.least) << probe.title;
    }

    windows.clear();
}

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_EDITOR_XVFB", "2600x1700x24");
}
