// The application brought up as main does it, over test doubles (settings, null audio device,
// loopback MIDI, scripted panels, a drained main-thread queue), then the main window's controller.
#pragma once

#include "app/mixer/MainViewVC2.h"
#include "app/shell/Startup.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/Dialogs.h"
#include "platform/api/MainThread.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/NullAudioHardware.h"
#include "platform/api/SettingsStore.h"
#include "platform/audio/CAudioUtil.h"
#include "platform/midi/LoopbackMidiPorts.h"
#include "platform/midi/MidiLib.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every post of the given names, in order, with its object.
class NotificationLog
{
public:
    // Registers one observer per name, all owned by this log, and records each post's name and
    // object in the order they arrive.
    explicit NotificationLog(std::vector<std::string> names)
    {
        for (const auto& name : names)
            korvo::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr,
                [this](const korvo::Notification& n) { posts.emplace_back(n.name, n.object); });
    }
    // Removing by owner drops every registration made in the constructor; all of their handlers
    // capture this.
    ~NotificationLog() { korvo::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::pair<std::string, void*>> posts;
};

class MainWindowFixture : public ::testing::Test
{
protected:
    // Installs the settings, main-thread and dialog doubles before launch, because Startup and the
    // controller read them. The shared MIDI library is released so that the next open goes through
    // the factory, which opens ports on the loopback hub.
    void SetUp() override
    {
        korvo::setUserDefaults(&memory);
        korvo::setMainThread(&queue);
        korvo::setDialogs(&dialogs);
        korvo::MidiLib::releaseSharedInstance();
        korvo::MidiLib::setPortsFactory([this](korvo::MidiPortsListener& listener, std::string&) {
            return hub.open(listener);
        });

        // Defines a two-channel null output with id 7 and 256-frame buffers, makes it the default
        // output, and leaves input with no default.
        korvo::NullAudioHardware::Device out;
        out.id = 7;
        out.uid = "null-out";
        out.name = "Null Output";
        out.outChannels = 2;
        out.outBufferSize = 256;
        hardware.addDevice(out);
        hardware.setDefault(korvo::AudioScope::output, 7);
        hardware.setDefault(korvo::AudioScope::input, std::nullopt);
        launch();
    }

    void TearDown() override
    {
        // quit runs first, then the queue is drained, so nothing posted during shut-down runs
        // after the doubles are uninstalled below.
        quit();
        queue.drain();
        korvo::MidiLib::releaseSharedInstance();
        korvo::MidiLib::setPortsFactory(nullptr);
        korvo::setDialogs(nullptr);
        korvo::setMainThread(nullptr);
        korvo::setUserDefaults(nullptr);
    }

    // What main does before the window: the device layer, then Startup.
    void launch()
    {
        // Builds CAudioUtil over the hardware double and the installed settings, and publishes it
        // through gAudioUtil before Startup runs.
        audio = std::make_unique<CAudioUtil>(hardware, korvo::userDefaults());
        gAudioUtil = audio.get();
        // Resets the kit, frees the capture buffer, sets master gain to 1.0 and stops all voices,
        // so each launch starts from the same engine state even after earlier tests.
        ResetKitModel();
        FreeWaveBuffer();
        gDrum.m_masterGain = 1.0;
        gDrum.StopAll();
        Startup();
        vc = std::make_unique<MainViewVC2>();
        // Segues and termination are recorded instead of performed, so tests check them through
        // segues and terminated.
        vc->performSegue = [this](const std::string& id) { segues.push_back(id); };
        vc->terminate = [this] { ++terminated; };
    }

    void quit()
    {
        // The controller is destroyed before the audio object, and gAudioUtil is cleared before
        // the object it points to goes away.
        vc.reset();
        gAudioUtil = nullptr;
        audio.reset();
    }

    MainView2& view() { return *vc->mMainView2(); }

    // Renders device cycles until the output is not silent (at most `cycles`).
    double renderPeak(int cycles)
    {
        // Runs every requested cycle and keeps the largest absolute sample from the first entry of
        // the last output. It returns -1 as soon as any cycle fails.
        double peak = 0.0;
        for (int i = 0; i < cycles; ++i) {
            if (!hardware.runCycle(256))
                return -1.0;
            for (const auto& channel : hardware.lastOutput().at(0))
                for (float s : channel)
                    peak = std::max(peak, std::fabs(static_cast<double>(s)));
        }
        return peak;
    }

    // Declared first, so JUCE's GUI support is set up before every other member and torn down
    // after them all.
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    korvo::MemorySettingsStore memory;
    korvo::ManualMainThreadQueue queue;
    korvo::ScriptedDialogs dialogs;
    korvo::LoopbackMidiHub hub;
    korvo::NullAudioHardware hardware;
    std::unique_ptr<CAudioUtil> audio;
    std::unique_ptr<MainViewVC2> vc;
    std::vector<std::string> segues;
    int terminated = 0;
};
