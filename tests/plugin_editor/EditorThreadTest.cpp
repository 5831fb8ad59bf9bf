// The editors against the other threads that touch the model: a render thread starts notes
// (voices copy partials) while the message thread drags, adds and removes envelope and
// curve points, edits table cells and moves a biquad slider, and a third thread loads host
// states. ThreadSanitizer must stay quiet.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "plugin/processor/engine/SndDrum.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <atomic>
#include <thread>

using namespace korvo::plg;
using namespace korvo::plg::test;

TEST(EditorThreads, EditsAgainstRenderingAndStateLoads)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto model = makeDefaultKit();
    const auto state = documentOf(*model);
    SndDrum drum(model.get());
    model->mDrum = &drum;
    drum.Prepare(44100.0, 256);

    std::atomic<bool> stop{false};
    std::thread render([&] {
        std::vector<float> l(256), r(256);
        for (int i = 0; !stop.load(); ++i) {
            const unsigned char on[3] = {0x90, static_cast<unsigned char>(35 + i % 4), 100};
            drum.MidiIn(on, 3);
            drum.Generate(l.data(), r.data(), 256);
        }
    });
    std::thread loader([&] {
        while (!stop.load()) {
            ParameterDocument::setStateInformation(*model, *state);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    AmpEnvDraw amp(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    WaveShapeDraw wave(0, 0, model.get());
    BiquadDraw biquad(0, 0, model.get(), 0);
    TableFreqEnvComponent table(0, 0, model.get(), ParamEnvelope::env_vcf);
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
    stop = true;
    render.join();
    loader.join();
    model->mDrum = nullptr;
    SUCCEED();
}
