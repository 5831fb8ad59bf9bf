/*
 * Exposes JACK MIDI as a MidiPorts service without ever starting a server. open registers one MIDI
 * input and one MIDI output port, creates the outgoing ring and the wake semaphore, starts the
 * wake thread, and only then installs the callbacks and activates the client. On the real-time
 * process thread, incoming events go straight to the listener and a semaphore post, which the wake
 * thread turns into midiWake. The same thread copies messages that send framed into the ring into
 * the output buffer. Since JACK delivers only along connections, send connects the output port to
 * one destination at a time, and endpoint ids are port UUIDs, found again by listing the ports.
 */
#include "platform/midi/JackMidiPorts.h"

#include "platform/api/SystemLog.h"
#include "platform/midi/JackRelease.h"

#include <jack/midiport.h>
#include <jack/uuid.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace korvo {

namespace {

// libjack reports through a process-wide hook; its lines go to our log, except while
// probing for a server, where "no server" is the expected answer.
std::atomic<bool> gJackProbing{false};

// Installed by open through jack_set_error_function for the whole process.
void jackError(const char* text)
{
    if (!gJackProbing.load())
        systemLog().write(std::string("JACK: ") + text + "\n");
}

// Informational messages are dropped.
void jackInfo(const char*) {}

// Size of the outgoing ring, framing included; send returns -ENOBUFS when a message doesn't fit.
const size_t kOutRingBytes = 16384;

} // namespace

JackMidiPorts::JackMidiPorts(MidiPortsListener& listener) : m_listener(listener) {}

std::unique_ptr<JackMidiPorts> JackMidiPorts::open(MidiPortsListener& listener, std::string& error)
{
    // Set before the first client is opened, so messages from the open itself already go through
    // the hooks.
    jack_set_error_function(jackError);
    jack_set_info_function(jackInfo);

    std::unique_ptr<JackMidiPorts> self(new JackMidiPorts(listener));
    // Waits up to the close limit for earlier clients that are still closing; opening meanwhile
    // could block for good.
    if (!jack::readyToOpen()) {
        error = "a JACK client is still closing";
        return nullptr;
    }
    jack_status_t status{};
    // Only the open is wrapped, so a missing server's error text isn't logged on every probe.
    gJackProbing = true;
    self->m_client = jack_client_open(kMidiClientName, JackNoStartServer, &status);
    gJackProbing = false;
    if (self->m_client == nullptr) {
        // JackServerFailed in status tells a missing server apart from other failures.
        error = (status & JackServerFailed) != 0 ? "no JACK server is running"
                                                 : "cannot open a JACK client";
        return nullptr;
    }
    self->m_in = jack_port_register(self->m_client, kMidiInPortName, JACK_DEFAULT_MIDI_TYPE,
                                    JackPortIsInput, 0);
    self->m_out = jack_port_register(self->m_client, kMidiOutPortName, JACK_DEFAULT_MIDI_TYPE,
                                     JackPortIsOutput, 0);
    if (self->m_in == nullptr || self->m_out == nullptr) {
        error = "cannot register the MIDI ports";
        // Any failure from here on returns with the client open, and the destructor deactivates
        // and closes it.
        return nullptr;
    }
    self->m_outRing = jack_ringbuffer_create(kOutRingBytes);
    if (self->m_outRing == nullptr || sem_init(&self->m_wakeSem, 0, 0) != 0) {
        error = "out of memory";
        return nullptr;
    }
    // The destructor destroys the semaphore only when this flag shows that sem_init succeeded.
    self->m_semReady = true;
    // The wake thread and the ring must exist before activation, because the process callback uses
    // both from its first cycle.
    self->m_wakeThread = std::thread([p = self.get()] { p->wakeLoop(); });

    jack_set_process_callback(self->m_client, process, self.get());
    jack_set_port_registration_callback(self->m_client, portRegistration, self.get());
    jack_set_port_rename_callback(self->m_client, portRename, self.get());
    jack_on_shutdown(self->m_client, shutdown, self.get());
    if (jack_activate(self->m_client) != 0) {
        error = "cannot activate the JACK client";
        return nullptr;
    }
    return self;
}

JackMidiPorts::~JackMidiPorts()
{
    if (m_client != nullptr) {
        // Deactivating first stops the process callbacks, so the ring and the semaphore are no
        // longer touched from the process thread.
        jack_deactivate(m_client);
        // Nothing of the client calls back into this object any more, however long its
        // close takes.
        jack_set_process_callback(m_client, nullptr, nullptr);
        jack_set_port_registration_callback(m_client, nullptr, nullptr);
        jack_set_port_rename_callback(m_client, nullptr, nullptr);
        jack_on_shutdown(m_client, nullptr, nullptr);
        // Unregisters the ports, drops their connections.
        jack::closeWithin([client = m_client] { jack_client_close(client); });
    }
    // m_stop is set before the post, so the woken loop returns instead of calling midiWake.
    if (m_wakeThread.joinable()) {
        m_stop = true;
        sem_post(&m_wakeSem);
        m_wakeThread.join();
    }
    if (m_semReady)
        sem_destroy(&m_wakeSem);
    if (m_outRing != nullptr)
        jack_ringbuffer_free(m_outRing);
}

// Runs on JACK's real-time thread every cycle. It receives first, then drains as many complete
// queued messages as fit into this cycle's output buffer, all placed at frame 0.
int JackMidiPorts::process(jack_nframes_t frames, void* arg)
{
    auto* self = static_cast<JackMidiPorts*>(arg);

    // Receive: only into the ring, then a wake-up for the main thread.
    void* in = jack_port_get_buffer(self->m_in, frames);
    const jack_nframes_t count = jack_midi_get_event_count(in);
    bool wake = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t ev;
        if (jack_midi_event_get(&ev, in, i) == 0 &&
            self->m_listener.midiReceived(ev.buffer, ev.size))
            wake = true;
    }
    if (wake)
        sem_post(&self->m_wakeSem);

    // Send: what the senders queued, at the start of this cycle; what doesn't fit waits.
    void* out = jack_port_get_buffer(self->m_out, frames);
    jack_midi_clear_buffer(out);
    for (;;) {
        uint16_t length = 0;
        // Peeking leaves the header in place, so a message that doesn't fit is retried whole in
        // the next cycle.
        if (jack_ringbuffer_peek(self->m_outRing, reinterpret_cast<char*>(&length), sizeof length) <
            sizeof length)
            break;
        // send writes the header and the bytes in two steps, so a frame is read only once all of
        // it is there. For a 3-byte note that is 2 + 3 = 5 bytes.
        if (jack_ringbuffer_read_space(self->m_outRing) < sizeof length + length)
            break;
        jack_midi_data_t* data = jack_midi_event_reserve(out, 0, length);
        // Null when the output buffer is full for this cycle, and the message stays queued.
        if (data == nullptr)
            break;
        jack_ringbuffer_read_advance(self->m_outRing, sizeof length);
        jack_ringbuffer_read(self->m_outRing, reinterpret_cast<char*>(data), length);
    }
    return 0;
}

void JackMidiPorts::wakeLoop()
{
    for (;;) {
        // Retries a wait cut short by a signal; each successful wait consumes one post.
        while (sem_wait(&m_wakeSem) != 0 && errno == EINTR) {
        }
        if (m_stop)
            return;
        m_listener.midiWake();
    }
}

// Own ports and ports of other types are ignored. When the port can no longer be looked up, its
// type is unknown and the change is reported anyway.
void JackMidiPorts::portRegistration(jack_port_id_t port, int registered, void* arg)
{
    auto* self = static_cast<JackMidiPorts*>(arg);
    jack_port_t* p = jack_port_by_id(self->m_client, port);
    if (p != nullptr) {
        if (jack_port_is_mine(self->m_client, p))
            return;
        const char* type = jack_port_type(p);
        if (type != nullptr && std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) != 0)
            return;
    }
    if (registered != 0)
        self->m_listener.endpointAdded();
    else
        self->m_listener.endpointRemoved();
}

// Every port rename is reported, whatever its type or owner.
void JackMidiPorts::portRename(jack_port_id_t, const char*, const char*, void* arg)
{
    static_cast<JackMidiPorts*>(arg)->m_listener.propertyChanged("name");
}

// JACK calls this when the server goes away, and the listener gets -EPIPE.
void JackMidiPorts::shutdown(void* arg)
{
    static_cast<JackMidiPorts*>(arg)->m_listener.ioError(-EPIPE, "the JACK server shut down");
}

// flags picks the direction and the type pattern keeps only MIDI ports. Own ports are skipped, and
// the array from jack_get_ports is released with jack_free.
std::vector<MidiEndpoint> JackMidiPorts::list(unsigned long flags)
{
    std::vector<MidiEndpoint> out;
    const char** names = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (names == nullptr)
        return out;
    for (const char** n = names; *n != nullptr; ++n) {
        jack_port_t* port = jack_port_by_name(m_client, *n);
        if (port == nullptr || jack_port_is_mine(m_client, port))
            continue;
        // The port's UUID serves as the endpoint id.
        out.push_back({*n, static_cast<int64_t>(jack_port_uuid(port))});
    }
    jack_free(names);
    return out;
}

// Searches a fresh listing one entry at a time. An empty result means no port in that direction
// has the id, and the callers turn that into -ENOENT or a no-op.
std::string JackMidiPorts::portName(int64_t uniqueId, unsigned long flags)
{
    for (const auto& e : list(flags))
        if (e.uniqueId == uniqueId)
            return e.name;
    return {};
}

std::vector<MidiEndpoint> JackMidiPorts::sources()
{
    // A source is a port that sends: a JACK output port.
    return list(JackPortIsOutput);
}

std::vector<MidiEndpoint> JackMidiPorts::destinations()
{
    return list(JackPortIsInput);
}

int JackMidiPorts::connectSource(int64_t uniqueId)
{
    const std::string name = portName(uniqueId, JackPortIsOutput);
    if (name.empty())
        return -ENOENT;
    const int err = jack_connect(m_client, name.c_str(), jack_port_name(m_in));
    // EEXIST means the ports are already connected, which counts as success; positive codes are
    // negated, so callers always get negative errors.
    return err == 0 || err == EEXIST ? 0 : (err > 0 ? -err : err);
}

int JackMidiPorts::disconnectSource(int64_t uniqueId)
{
    // A source that went away, or is no longer connected, leaves nothing to disconnect.
    const std::string name = portName(uniqueId, JackPortIsOutput);
    // jack_port_connected_to checks by name whether the connection exists before any disconnect is
    // tried.
    if (name.empty() || !jack_port_connected_to(m_in, name.c_str()))
        return 0;
    const int err = jack_disconnect(m_client, name.c_str(), jack_port_name(m_in));
    return err == 0 ? 0 : (err > 0 ? -err : err);
}

int JackMidiPorts::send(int64_t destinationId, const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return 0;
    // The ring frame stores the length in 16 bits, so a longer message can't be framed.
    if (count > 0xFFFF)
        return -EMSGSIZE;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // JACK sends only along connections: the output port follows the chosen destination.
    if (destinationId != m_sendTarget || jack_port_connected(m_out) == 0) {
        const std::string name = portName(destinationId, JackPortIsInput);
        if (name.empty())
            return -ENOENT;
        // Drops every connection of the output port, so only one destination receives.
        // m_sendTarget is cleared before the connect, so a failed connect forces a new attempt on
        // the next send.
        jack_port_disconnect(m_client, m_out);
        m_sendTarget = 0;
        const int err = jack_connect(m_client, jack_port_name(m_out), name.c_str());
        if (err != 0 && err != EEXIST)
            return err > 0 ? -err : err;
        m_sendTarget = destinationId;
    }
    const uint16_t length = static_cast<uint16_t>(count);
    // The header and the bytes need room together, for example 2 + 3 bytes for a note-on, so the
    // two writes never leave half a frame.
    if (jack_ringbuffer_write_space(m_outRing) < sizeof length + count)
        return -ENOBUFS;
    jack_ringbuffer_write(m_outRing, reinterpret_cast<const char*>(&length), sizeof length);
    jack_ringbuffer_write(m_outRing, reinterpret_cast<const char*>(bytes), count);
    return 0;
}

} // namespace korvo
