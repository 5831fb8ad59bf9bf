// The MIDI service over JACK MIDI: one client "MidiLib Client" with the MIDI ports
// "MidiLib-InPort" and "MidiLib-OutPort"; endpoint changes from the registration callbacks.
#pragma once

#include "platform/api/MidiPorts.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <thread>

namespace korvo {

class JackMidiPorts : public MidiPorts
{
public:
    // Never starts a server. Null, with the reason in error, when none runs.
    static std::unique_ptr<JackMidiPorts> open(MidiPortsListener& listener, std::string& error);
    ~JackMidiPorts() override;

    const char* apiName() const override { return "jack"; }
    std::vector<MidiEndpoint> sources() override;
    std::vector<MidiEndpoint> destinations() override;
    int connectSource(int64_t uniqueId) override;
    int disconnectSource(int64_t uniqueId) override;
    int send(int64_t destinationId, const uint8_t* bytes, size_t count) override;

private:
    explicit JackMidiPorts(MidiPortsListener& listener);
    std::vector<MidiEndpoint> list(unsigned long flags);
    std::string portName(int64_t uniqueId, unsigned long flags);

    static int process(jack_nframes_t frames, void* arg);
    static void portRegistration(jack_port_id_t port, int registered, void* arg);
    static void portRename(jack_port_id_t port, const char* oldName, const char* newName,
                           void* arg);
    static void shutdown(void* arg);
    void wakeLoop();

    MidiPortsListener& m_listener;
    jack_client_t* m_client = nullptr;
    jack_port_t* m_in = nullptr;
    jack_port_t* m_out = nullptr;
    // Outgoing messages, framed as a 16-bit length and the bytes: written by senders
    // (serialised by m_sendMutex), read by the process thread.
    jack_ringbuffer_t* m_outRing = nullptr;
    std::mutex m_sendMutex;
    int64_t m_sendTarget = 0; // destination the output port is connected to
    // The process thread posts, the wake thread hands over to the main thread: posting a
    // semaphore neither allocates nor blocks.
    sem_t m_wakeSem;
    bool m_semReady = false;
    std::atomic<bool> m_stop{false};
    std::thread m_wakeThread;
};

} // namespace korvo
