// The editors against the other threads that touch the model: a render thread starts notes
// (voices copy partials) while the message thread drags, adds and removes envelope and
// curve points, edits table cells and moves a biquad slider, and a third thread loads host
// states. ThreadSanitizer must stay quiet.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "tests/plugin_editor/BusyModel.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

TEST(EditorThreads, EditsAgainstRenderingAndStateLoads)
{
    BusyModel busy(2);
    KorvoParameter* model = busy.model.get();

    AmpEnvDraw amp(0, 0, model, ParamEnvelope::env_osc_amp);
    WaveShapeDraw wave(0, 0, model);
    BiquadDraw biquad(0, 0, model, 0);
    TableFreqEnvComponent table(0, 0, model, ParamEnvelope::env_vcf);
    table.setSize(200, 300);
    auto& g = amp.graph();
    for (int round = 0; round < 30; ++round) {
        const float col = g.columnOf(20.0f + float(round));
        click(g, {col, g.rowOf(-30)}, kRight); // add
        drag(g, {col, g.rowOf(-30)}, {{col + 5, g.rowOf(-20)}});
        click(g, {col + 5, g.rowOf(-20)}, kRight); // remove what is hit
        click(wave, wave.pixelOf(0.3f, 0.1f).toFloat(), kRight);
        drag(wave, wave.pixelOf(0.3f, 0.1f).toFloat(), {wave.pixelOf(0.35f, 0.2f).toFloat()});
        table.table.updateContent();
        if (auto* cell = dynamic_cast<PointTableCell*>(table.table.getCellComponent(3, 1))) {
            cell->setText(juce::String(100 + round), juce::dontSendNotification);
            table.textEdited(1, 3, cell->getText());
            table.textEdited(2, 2, juce::String(15 + round % 10));
        }
        biquad.mSliders[0][BiquadDraw::kFreq]->setValue(100 + round * 3,
                                                        juce::sendNotificationSync);
        amp.repaint();
        (void)snapshot(amp);
        (void)snapshot(wave);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    SUCCEED();
}
