// The MIDI service over the ALSA sequencer: one client "MidiLib Client" with the ports
// "MidiLib-InPort" and "MidiLib-OutPort"; endpoint changes come from the announce port.
#pragma once

#include "platform/api/MidiPorts.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korvo {

class AlsaMidiPorts : public MidiPorts
{
public:
    // Null, with the reason in error, when the sequencer can't be opened.
    static std::unique_ptr<AlsaMidiPorts> open(MidiPortsListener& listener, std::string& error);
    ~AlsaMidiPorts() override;

    const char* apiName() const override { return "alsa"; }
    std::vector<MidiEndpoint> sources() override;
    std::vector<MidiEndpoint> destinations() override;
    int connectSource(int64_t uniqueId) override;
    int disconnectSource(int64_t uniqueId) override;
    int send(int64_t destinationId, const uint8_t* bytes, size_t count) override;

    // The sequencer address behind an endpoint id (tests reach the client through it).
    static int clientOf(int64_t uniqueId) { return static_cast<int>(uniqueId >> 16); }
    static int portOf(int64_t uniqueId) { return static_cast<int>(uniqueId & 0xFFFF); }
    int clientId() const { return m_clientId; }

private:
    explicit AlsaMidiPorts(MidiPortsListener& listener);
    std::vector<MidiEndpoint> list(unsigned int caps);
    void readLoop();
    void handleEvent(snd_seq_event_t* ev, bool& wake);

    MidiPortsListener& m_listener;
    snd_seq_t* m_seq = nullptr;
    int m_clientId = -1;
    int m_inPort = -1;
    int m_outPort = -1;
    snd_midi_event_t* m_decoder = nullptr; // read thread only
    snd_midi_event_t* m_encoder = nullptr; // under m_sendMutex
    std::mutex m_sendMutex;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace korvo
