// Each editor's start state on the default kit, drawn offscreen and probed for our own
// drawing: backgrounds, frames, curve colours, the marks of the edited curve only.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "tests/plugin_editor/EditorHarness.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

const juce::Colour kBackground(0xff323e44u);
// The viewport's area inside an envelope editor.
const juce::Rectangle<int> kGraphArea(152, 43, 632, 300);

} // namespace

TEST_F(EditorTest, AmplitudeEditorsDrawTheEditedCurveWithMarks)
{
    for (auto type : {ParamEnvelope::env_osc_amp, ParamEnvelope::env_vca}) {
        AmpEnvDraw editor(0, 0, model.get(), type);
        const juce::Image image = snapshot(editor);
        EXPECT_EQ(image.getPixelAt(100, 200).getARGB(), kBackground.getARGB());
        EXPECT_EQ(image.getPixelAt(86, 100).getARGB(), 0xff4a5f6au); // frame
        const juce::Colour edited(type == ParamEnvelope::env_osc_amp ? 0xfff08000u : 0xff00f0f0u);
        const juce::Colour faint(type == ParamEnvelope::env_osc_amp ? 0xff00f0f0u : 0xfff08000u);
        EXPECT_GT(countNear(image, kGraphArea, edited, 40), 200) << type;
        EXPECT_EQ(countNear(image, kGraphArea, faint, 40), 0) << type; // drawn at alpha 0x40 only
        EXPECT_GT(countPixels(image, kGraphArea, juce::Colours::darkgrey), 5) << type; // marks
    }
}

TEST_F(EditorTest, FrequencyAndPitchEditorsDrawTheirCurves)
{
    FreqEnvDraw freq(0, 0, model.get());
    PitchEnvDraw pitch(0, 0, model.get());
    const juce::Image f = snapshot(freq);
    const juce::Image p = snapshot(pitch);
    EXPECT_GT(countNear(f, kGraphArea, juce::Colour(0xfff00000u), 40), 100);
    EXPECT_GT(countNear(p, kGraphArea, juce::Colour(0xff00f000u), 40), 100);
    EXPECT_EQ(countNear(f, kGraphArea, juce::Colour(0xff00f000u), 40), 0);
    EXPECT_EQ(f.getPixelAt(900, 300).getARGB(), kBackground.getARGB());
}

TEST_F(EditorTest, BiquadPlotShowsBothStagesAndTheirCombination)
{
    BiquadDraw editor(0, 0, model.get(), 0);
    const juce::Image image = snapshot(editor);
    const juce::Rectangle<int> plot(BiquadDraw::kPlotX, BiquadDraw::kPlotY, BiquadDraw::kPlotW,
                                    BiquadDraw::kPlotH);
    EXPECT_GT(countNear(image, plot, juce::Colour(0xffda6d82u), 30), 150);
    EXPECT_GT(countNear(image, plot, juce::Colours::lightgrey, 20), 100);
    EXPECT_EQ(image.getPixelAt(5, 740).getARGB(), kBackground.getARGB());
    // The combined curve at the stage-1 peak (125 Hz, +16 dB, series with stage 2) is above
    // 0 dB: its colour appears in the upper half of the plot around that column.
    const int x = int(BiquadDraw::plotX(125.0));
    EXPECT_GT(countNear(image, {x - 3, BiquadDraw::kPlotY, 7, BiquadDraw::kPlotH / 2},
                        juce::Colour(0xffda6d82u), 30),
              0);
}

TEST_F(EditorTest, WaveShapeEditorClipsTheCornerSquares)
{
    WaveShapeDraw editor(0, 0, model.get());
    const juce::Image image = snapshot(editor);
    EXPECT_GT(countNear(image, {32, 32, 300, 300}, juce::Colours::red, 60), 150);
    // The square of (-1, -1) shows only its quarter inside the graph.
    EXPECT_EQ(image.getPixelAt(34, 330).getARGB(), juce::Colours::darkgrey.getARGB());
    EXPECT_NE(image.getPixelAt(30, 334).getARGB(), juce::Colours::darkgrey.getARGB());
}

TEST_F(EditorTest, TablePaintsStripesAndCells)
{
    TableLevelEnvComponent table(0, 0, model.get(), ParamEnvelope::env_vca);
    table.setSize(220, 200);
    const juce::Image image = snapshot(table);
    auto& lf = table.getLookAndFeel();
    const juce::Colour stripe =
        lf.findColour(juce::ListBox::backgroundColourId)
            .interpolatedWith(lf.findColour(juce::ListBox::textColourId), 0.03f);
    EXPECT_GT(countPixels(image, {2, 22 + table.table.getRowHeight(), 216, 4}, stripe),
              100); // row 1
    // Painting a cell turns the default look-and-feel's label text grey.
    EXPECT_EQ(lf.findColour(juce::Label::textColourId), juce::Colours::grey);
}
