#include "app/mixer/MainViewVC2.h"

#include "app/editor/model/EditorGlobals.h"
#include "app/midi/CMidiIn.h"
#include "app/midi/MidiGlobals.h"
#include "engine/model/DefaultVoiceParam.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/SndDrum.h"
#include "engine/synth/WaveCapture.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/SettingsStore.h"
#include "platform/audio/CAudioUtil.h"

namespace {

std::string noteKey(int slot)
{
    return "NoteNum" + std::to_string(slot + 1);
}

} // namespace

MainViewVC2::MainViewVC2() : m_view(std::make_unique<MainView2>()) {}

MainViewVC2::~MainViewVC2()
{
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
    if (mMidiLib != nullptr && mMidiLib->delegate() == this)
        mMidiLib->setDelegate(nullptr);
    if (gAudioUtil != nullptr && gAudioUtil->delegate() == this) {
        gAudioUtil->DeviceStop();
        gAudioUtil->setDelegate(nullptr);
    }
}

void MainViewVC2::viewDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    korvo::SettingsStore& defaults = korvo::userDefaults();

    // MIDI ports: without a MIDI service the application runs without MIDI.
    mMidiLib = korvo::MidiLib::sharedInstance();
    if (mMidiLib != nullptr) {
        mMidiLib->setDelegate(this);
        mMidiLib->searchDevice();
        if (defaults.contains("MIDI_IN")) {
            const std::string name = defaults.getString("MIDI_IN");
            const auto& ports = mMidiLib->getInputPortList();
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (korvo::MidiLib::getDeviceName(ports[i]) == name) {
                    mMidiLib->selectInputDevice(static_cast<int64_t>(i));
                    break;
                }
            }
        }
        if (defaults.contains("MIDI_OUT")) {
            const std::string name = defaults.getString("MIDI_OUT");
            const auto& ports = mMidiLib->getOutputPortList();
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (korvo::MidiLib::getDeviceName(ports[i]) == name) {
                    mMidiLib->selectOutputDevice(static_cast<int64_t>(i));
                    break;
                }
            }
        }
    }

    // From here on the render method runs.
    if (gAudioUtil != nullptr) {
        gAudioUtil->setDelegate(this);
        gAudioUtil->DeviceStart();
    }

    mMidiIn = std::make_unique<CMidiIn>();

    if (defaults.contains("MIDI_CH"))
        gMidiInCh = defaults.getInt("MIDI_CH");
    if (defaults.contains("MIDI_OMNI"))
        gMidiOmni = (defaults.getInt("MIDI_OMNI") & 0xFF) != 0;
    if (defaults.contains("MasterVolume"))
        gDrum.m_masterGain = defaults.getFloat("MasterVolume");

    {
        // A slot without a stored note (or with a stored 0) keeps its default note.
        KitLockGuard kit;
        SetDefaultNoteNo();
        for (int i = 0; i < 16; ++i) {
            const int stored = defaults.getInt(noteKey(i)); // absent reads as 0
            if (stored != 0)
                gNoteNo[i] = stored;
        }
    }

    gbRcvNoteNoteOff = defaults.getBool("ENABLE_NOTE_OFF");
    gbWaveMonitor = defaults.getBool("WAVE_MONITOR");

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "ShowInst", nullptr,
                       [this](const korvo::Notification&) { showInst(); });
    mSeqVC = nullptr;
    center.addObserver(this, "ShowSeq", nullptr,
                       [this](const korvo::Notification& n) { showSeq(n.object); });

    m_view->initParts();
}

void MainViewVC2::viewDidAppear()
{
    // No field holds the keyboard focus at first.
    juce::Component::unfocusAllComponents();
}

void MainViewVC2::viewWillDisappear()
{
    if (!m_loaded || m_closed)
        return;
    m_closed = true;
    // An open sequencer stops playing, and its play thread ends, while the buffers exist;
    // then its window closes as its close button does, so its settings are written while
    // the settings store is still there.
    if (SequencerVCLink* seq = mSeqVC) {
        seq->stopPlayThread();
        seq->performClose();
    }
    korvo::SettingsStore& defaults = korvo::userDefaults();
    for (int i = 0; i < 16; ++i)
        defaults.setInt(noteKey(i), gNoteNo[i]);
    defaults.setFloat("MasterVolume", static_cast<float>(gDrum.m_masterGain.load()));

    // Nothing may start a note once the buffers go: MIDI input stops first.
    if (mMidiLib != nullptr && mMidiLib->delegate() == this)
        mMidiLib->setDelegate(nullptr);
    mMidiIn.reset();
    mSeqVC = nullptr;

    if (gAudioUtil != nullptr) {
        gAudioUtil->DeviceStop();
        gAudioUtil->setDelegate(nullptr);
    }
    // The capture buffer goes with its length (gWaveLength = 0). The mix buffers are the
    // engine's own arrays, so no late render can reach freed memory through them.
    FreeWaveBuffer();
}

void MainViewVC2::viewDidDisappear()
{
    if (terminate)
        terminate();
}

void MainViewVC2::showInst()
{
    if (!bInstiEditShow && performSegue)
        performSegue("SegueShowInst");
}

void MainViewVC2::showSeq(void* object)
{
    mSeqVC = static_cast<SequencerVCLink*>(object);
    if (mSeqVC != nullptr) {
        if (SequencerViewLink* view = mSeqVC->getSeqView())
            view->setMMidiLib(mMidiLib);
    }
}

void MainViewVC2::rxMidiData(const korvo::MidiPacket* packet)
{
    if (packet == nullptr || packet->length != 3 || !mMidiIn)
        return;
    const int status = packet->data[0];
    const int data1 = packet->data[1];
    const int data2 = packet->data[2];
    mMidiIn->OnMidi(status, data1, data2);
    if (mSeqVC != nullptr) {
        if (SequencerViewLink* view = mSeqVC->getSeqView())
            view->OnMidi(status, data1, data2);
    }
}
