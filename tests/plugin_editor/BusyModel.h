// The default kit shared with the threads that touch it besides the editors: a render thread
// that plays notes through the engine (voices copy partials) and a thread that keeps loading
// a host state into the model. For the ThreadSanitizer tests of the editors.
#pragma once

#include "plugin/processor/engine/SndDrum.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace korvo::plg::test {

struct BusyModel
{
    // `loadPauseMs` between two state loads.
    explicit BusyModel(int loadPauseMs)
    {
        model->mDrum = &drum;
        drum.Prepare(44100.0, 256);
        render = std::thread([this] {
            std::vector<float> l(256), r(256);
            for (int i = 0; !stop.load(); ++i) {
                const unsigned char on[3] = {0x90, static_cast<unsigned char>(35 + i % 4), 100};
                const unsigned char off[3] = {0x80, static_cast<unsigned char>(35 + (i + 2) % 4),
                                              0};
                drum.MidiIn(on, 3);
                drum.MidiIn(off, 3);
                drum.Generate(l.data(), r.data(), 256);
            }
        });
        loader = std::thread([this, loadPauseMs] {
            while (!stop.load()) {
                ParameterDocument::setStateInformation(*model, *state);
                std::this_thread::sleep_for(std::chrono::milliseconds(loadPauseMs));
            }
        });
    }
    ~BusyModel()
    {
        stop = true;
        render.join();
        loader.join();
        model->mDrum = nullptr;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<KorvoParameter> model = makeDefaultKit();
    const std::unique_ptr<juce::XmlElement> state = documentOf(*model);
    SndDrum drum{model.get()};
    std::atomic<bool> stop{false};
    std::thread render;
    std::thread loader;
};

} // namespace korvo::plg::test
