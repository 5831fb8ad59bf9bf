#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"

#include "app/midi/CMidiIn.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/NoteTable.h"
#include "engine/synth/RenderBlock.h"
#include "engine/synth/SndDrum.h"
#include "platform/api/MainThread.h"
#include "platform/midi/LoopbackMidiPorts.h"
#include "platform/midi/MidiLib.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Hands complete messages on as the main window does (three-byte ones to the mapping),
// after checking what the parser assembled.
class MappingDelegate : public korvo::MidiLibDelegate
{
public:
    void rxMidiData(const korvo::MidiPacket* packet) override
    {
        KORVO_FUZZ_CHECK(packet != nullptr && packet->timeStamp == 0);
        KORVO_FUZZ_CHECK(packet->length >= 2 && packet->length <= 256);
        const std::uint8_t status = packet->data[0];
        KORVO_FUZZ_CHECK(status >= 0x80 && status <= 0xF6);
        if (status != 0xF0) {
            for (int i = 1; i < packet->length; ++i)
                KORVO_FUZZ_CHECK(packet->data[i] < 0x80);
        }
        if (packet->length == 3)
            mapping.OnMidi(status, packet->data[1], packet->data[2]);
    }

    CMidiIn mapping;
};

// The application's MIDI library on the loopback: a source connected to its input and a
// destination chosen for its output, the main thread a queue drained here.
struct Loopback
{
    Loopback()
    {
        korvo::fuzz::setUpOnce();
        gDrum.Start();
        korvo::setMainThread(&queue);
        korvo::MidiLib::setPortsFactory([this](korvo::MidiPortsListener& listener, std::string&) {
            return hub.open(listener);
        });
        source = hub.addSource("Fuzz Source");
        hub.addDestination("Fuzz Destination");
        lib = korvo::MidiLib::sharedInstance();
        KORVO_FUZZ_CHECK(lib != nullptr);
        lib->setDelegate(&delegate);
        lib->searchDevice();
        KORVO_FUZZ_CHECK(lib->selectInputDevice(0) && lib->selectOutputDevice(0));
    }

    korvo::LoopbackMidiHub hub;
    korvo::ManualMainThreadQueue queue;
    MappingDelegate delegate;
    korvo::MidiLib* lib = nullptr;
    std::int64_t source = 0;
};

Loopback& loopback()
{
    static Loopback* instance = new Loopback; // lives to the end of the process
    return *instance;
}

// Renders blocks of the engine as the audio callback does; its output is clipped.
void renderAndCheck(int blocks)
{
    std::vector<float> left(512), right(512);
    for (int b = 0; b < blocks; ++b) {
        RenderEngineBlock(512, left.data(), right.data());
        for (int i = 0; i < 512; ++i) {
            KORVO_FUZZ_CHECK(std::isfinite(left[size_t(i)]) && std::fabs(left[size_t(i)]) <= 1.0f);
            KORVO_FUZZ_CHECK(std::isfinite(right[size_t(i)]) &&
                             std::fabs(right[size_t(i)]) <= 1.0f);
        }
    }
}

// Fades out every voice and renders until they are gone, so each input starts silent.
void silence()
{
    gDrum.StopAll();
    for (int i = 0; i < 16 && gDrum.GetVoiceCount() > 0; ++i) {
        renderAndCheck(8);
        gDrum.DeleteFinishedVoices();
    }
}

} // namespace

int korvoFuzzMidiMapping(const std::uint8_t* data, std::size_t size)
{
    Loopback& lb = loopback();
    silence();
    for (int i = 0; i < 16; ++i) {
        gInstLevel[i] = 1.0;
        gInstPan[i] = 0.5;
    }
    gDrum.m_masterGain = 1.0;
    const std::uint8_t settings = size > 0 ? data[0] : 0;
    gMidiOmni = (settings & 0x10) != 0;
    gMidiInCh = settings & 0x0F;
    gbRcvNoteNoteOff = (settings & 0x20) != 0;
    const bool drainEachPacket = (settings & 0x40) != 0;

    // The rest in packets, each led by its length: what the driver thread hands over.
    std::size_t pos = 1;
    while (pos < size) {
        const std::size_t length = std::min<std::size_t>(1 + data[pos] % 64, size - pos - 1);
        ++pos;
        lb.hub.sendFromSource(lb.source,
                              std::vector<std::uint8_t>(data + pos, data + pos + length));
        pos += length;
        if (drainEachPacket)
            lb.queue.drain();
    }
    lb.queue.drain();

    for (int i = 0; i < 16; ++i) {
        KORVO_FUZZ_CHECK(gInstLevel[i] >= 0.0 && gInstLevel[i] <= 1.0);
        KORVO_FUZZ_CHECK(gInstPan[i] >= 0.0 && gInstPan[i] <= 1.0);
    }
    KORVO_FUZZ_CHECK(gDrum.m_masterGain >= 0.0 && gDrum.m_masterGain <= 1.0);
    renderAndCheck(4);

    // The default kit's note 35 still starts a voice of slot 1.
    silence();
    gMidiOmni = true;
    lb.delegate.mapping.OnMidi(0x99, 35, 100);
    KORVO_FUZZ_CHECK(gDrum.GetVoiceCount() == 1);
    renderAndCheck(1);
    return 0;
}

KORVO_FUZZ_TARGET(fuzz_midi_mapping, korvoFuzzMidiMapping)
