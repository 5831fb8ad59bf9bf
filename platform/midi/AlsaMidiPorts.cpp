/*
 * Exposes the ALSA sequencer as a MidiPorts service. open makes one duplex client with an input
 * port that others write to and an output port that others read from, subscribes the input port to
 * the system announce port, and only then starts a read thread. That thread polls the sequencer
 * descriptors together with the read end of a pipe, drains each batch of events through
 * handleEvent and wakes the main thread once per batch. handleEvent reports endpoint changes and
 * incoming bytes to the listener. send encodes bytes into sequencer events on the caller's thread
 * under m_sendMutex, and the destructor stops the thread through the pipe before it frees the
 * parsers and closes the sequencer.
 */
#include "platform/midi/AlsaMidiPorts.h"

#include "platform/api/SystemLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace korvo {

namespace {

// Packs a sequencer address into one endpoint id, with the client above bit 16 and the port in the
// low 16 bits. Client 128, port 0 gives 8388608, which clientOf and portOf split back into 128 and
// 0.
int64_t makeId(int client, int port)
{
    return (static_cast<int64_t>(client) << 16) | port;
}

// A port needs these bits to be read from and subscribed to for reading; they are used both to
// find sources and for this client's own output port.
const unsigned int kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
// The same for writing; the own input port gets these because other clients write into it.
const unsigned int kDestinationCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

} // namespace

AlsaMidiPorts::AlsaMidiPorts(MidiPortsListener& listener) : m_listener(listener) {}

std::unique_ptr<AlsaMidiPorts> AlsaMidiPorts::open(MidiPortsListener& listener, std::string& error)
{
    std::unique_ptr<AlsaMidiPorts> self(new AlsaMidiPorts(listener));
    int err = snd_seq_open(&self->m_seq, "default", SND_SEQ_OPEN_DUPLEX, 0);
    if (err < 0) {
        // Cleared so that the destructor doesn't close a handle that was never opened.
        self->m_seq = nullptr;
        error = std::string("cannot open the sequencer: ") + snd_strerror(err);
        // Each failure return drops self, and the destructor releases whatever was set up before
        // it; the thread isn't started yet, so nothing is joined.
        return nullptr;
    }
    snd_seq_set_client_name(self->m_seq, kMidiClientName);
    self->m_clientId = snd_seq_client_id(self->m_seq);

    self->m_inPort =
        snd_seq_create_simple_port(self->m_seq, kMidiInPortName, kDestinationCaps,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    self->m_outPort =
        snd_seq_create_simple_port(self->m_seq, kMidiOutPortName, kSourceCaps,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Port creation returns the port number or a negative error code; the first negative one
    // supplies the message.
    if (self->m_inPort < 0 || self->m_outPort < 0) {
        error = std::string("cannot create the ports: ") +
                snd_strerror(self->m_inPort < 0 ? self->m_inPort : self->m_outPort);
        return nullptr;
    }
    // Endpoint changes of the whole system arrive as events from the announce port.
    err = snd_seq_connect_from(self->m_seq, self->m_inPort, SND_SEQ_CLIENT_SYSTEM,
                               SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    // Without this subscription the client still works and only the endpoint change notifications
    // are missing, so the failure is logged, not returned.
    if (err < 0)
        systemLog().write(std::string("MIDI: no endpoint announcements from the ALSA "
                                      "sequencer: ") +
                          snd_strerror(err) + "\n");

    // Each parser gets a 256-byte buffer; the decoder is used only on the read thread and the
    // encoder only under m_sendMutex.
    if (snd_midi_event_new(256, &self->m_decoder) < 0 ||
        snd_midi_event_new(256, &self->m_encoder) < 0) {
        error = "out of memory";
        return nullptr;
    }
    // Every decoded message carries its own status byte.
    snd_midi_event_no_status(self->m_decoder, 1);

    // The pipe is the read thread's stop signal, and it must exist before the thread starts
    // because the thread polls its read end.
    if (pipe2(self->m_wakePipe, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // Started last, after every step that can fail, so a failed open never has a thread to stop;
    // the thread holds a raw pointer, and the destructor joins it before any member goes.
    self->m_thread = std::thread([p = self.get()] { p->readLoop(); });
    return self;
}

AlsaMidiPorts::~AlsaMidiPorts()
{
    // Any byte in the pipe makes poll in readLoop return and the loop exit, so the write result is
    // ignored and join waits for that exit.
    if (m_thread.joinable()) {
        const char stop = 1;
        ssize_t written = write(m_wakePipe[1], &stop, 1);
        (void)written;
        m_thread.join();
    }
    for (int fd : m_wakePipe)
        if (fd >= 0)
            close(fd);
    if (m_decoder != nullptr)
        snd_midi_event_free(m_decoder);
    if (m_encoder != nullptr)
        snd_midi_event_free(m_encoder);
    if (m_seq != nullptr)
        snd_seq_close(m_seq); // deletes the ports and their subscriptions
}

// Walks every client and each of its ports. A port is kept when it has all the bits in caps, isn't
// marked no-export and has at least one of the generic MIDI, synth or application types.
std::vector<MidiEndpoint> AlsaMidiPorts::list(unsigned int caps)
{
    std::vector<MidiEndpoint> out;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // -1 makes the next query return the first client; the port is set to -1 below for the same
    // reason.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_seq, client) >= 0) {
        const int clientId = snd_seq_client_info_get_client(client);
        // The system client's ports and this client's own ports are never offered as endpoints.
        if (clientId == SND_SEQ_CLIENT_SYSTEM || clientId == m_clientId)
            continue;
        snd_seq_port_info_set_client(port, clientId);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            const unsigned int portCaps = snd_seq_port_info_get_capability(port);
            const unsigned int type = snd_seq_port_info_get_type(port);
            if ((portCaps & caps) != caps || (portCaps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                continue;
            if ((type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH |
                         SND_SEQ_PORT_TYPE_APPLICATION)) == 0)
                continue;
            // "client:port" by name; the numbers change between sessions, the names don't.
            std::string name = snd_seq_client_info_get_name(client);
            name += ":";
            name += snd_seq_port_info_get_name(port);
            out.push_back({name, makeId(clientId, snd_seq_port_info_get_port(port))});
        }
    }
    return out;
}

std::vector<MidiEndpoint> AlsaMidiPorts::sources()
{
    return list(kSourceCaps);
}

std::vector<MidiEndpoint> AlsaMidiPorts::destinations()
{
    return list(kDestinationCaps);
}

// Subscribes the input port to the source; a negative ALSA code is returned as it stands.
int AlsaMidiPorts::connectSource(int64_t uniqueId)
{
    return snd_seq_connect_from(m_seq, m_inPort, clientOf(uniqueId), portOf(uniqueId));
}

int AlsaMidiPorts::disconnectSource(int64_t uniqueId)
{
    const int err = snd_seq_disconnect_from(m_seq, m_inPort, clientOf(uniqueId), portOf(uniqueId));
    // A source that went away took its subscription with it: nothing is connected.
    return err == -ENOENT || err == -ENXIO ? 0 : err;
}

int AlsaMidiPorts::send(int64_t destinationId, const uint8_t* bytes, size_t count)
{
    // The encoder keeps parser state between bytes, so concurrent senders must not share it.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // Reset so that a message left unfinished by an earlier call isn't completed with these bytes.
    snd_midi_event_reset_encode(m_encoder);
    size_t pos = 0;
    while (pos < count) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        const long used =
            snd_midi_event_encode(m_encoder, bytes + pos, static_cast<long>(count - pos), &ev);
        // Zero or a negative code stops the loop; events already sent stay sent.
        if (used <= 0)
            break;
        pos += static_cast<size_t>(used);
        if (ev.type == SND_SEQ_EVENT_NONE)
            continue; // message not complete yet
        snd_seq_ev_set_source(&ev, m_outPort);
        snd_seq_ev_set_dest(&ev, clientOf(destinationId), portOf(destinationId));
        // Direct delivery bypasses the sequencer queues, and snd_seq_event_output_direct writes
        // the event out at once instead of buffering it.
        snd_seq_ev_set_direct(&ev);
        const int err = snd_seq_event_output_direct(m_seq, &ev);
        if (err < 0)
            return err;
    }
    return 0;
}

void AlsaMidiPorts::readLoop()
{
    // Slot 0 is the wake pipe and the rest are the sequencer's own descriptors, so a stop request
    // is seen however busy the sequencer is.
    std::vector<pollfd> fds(1);
    fds[0] = {m_wakePipe[0], POLLIN, 0};
    const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    fds.resize(1 + static_cast<size_t>(count));
    snd_seq_poll_descriptors(m_seq, fds.data() + 1, static_cast<unsigned int>(count), POLLIN);

    for (;;) {
        // Waits without a timeout. A signal only restarts the wait; any other poll error ends the
        // thread after the listener is told.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            m_listener.ioError(-errno, "poll on the ALSA sequencer failed");
            return;
        }
        // Checked before the sequencer slots, so a pending stop wins over pending input.
        if (fds[0].revents != 0)
            return; // closing
        bool readable = false;
        bool failed = false;
        for (size_t i = 1; i < fds.size(); ++i) {
            readable = readable || (fds[i].revents & POLLIN) != 0;
            failed = failed || (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        }
        // Errors or hangups without data mean the sequencer is gone; a wake-up with neither is
        // ignored.
        if (!readable) {
            if (failed) {
                m_listener.ioError(-EIO, "the ALSA sequencer stopped");
                return;
            }
            continue;
        }
        // Everything queued now is one batch: the main thread is woken once for it.
        bool wake = false;
        // Loops while the library already holds buffered events. The 0 asks it not to fetch more
        // from the kernel, and the next poll picks those up.
        do {
            snd_seq_event_t* ev = nullptr;
            const int err = snd_seq_event_input(m_seq, &ev);
            // -EAGAIN means nothing more can be read, which ends the batch.
            if (err == -EAGAIN)
                break;
            // An overrun means events were dropped before reaching this client; reading continues
            // with what is left.
            if (err == -ENOSPC) {
                systemLog().write("MIDI: ALSA sequencer input overrun, events lost\n");
                continue;
            }
            if (err < 0) {
                m_listener.ioError(err, std::string("ALSA sequencer input: ") + snd_strerror(err));
                break;
            }
            if (ev != nullptr)
                handleEvent(ev, wake);
        } while (snd_seq_event_input_pending(m_seq, 0) > 0);
        // Only midiReceived results set wake, so a batch that holds nothing but announcements
        // wakes nobody.
        if (wake)
            m_listener.midiWake();
    }
}

// Dispatches one event. Announcements from the system client become endpoint or property
// notifications, system exclusive data is passed on raw, and the decoder turns everything else
// back into MIDI bytes.
void AlsaMidiPorts::handleEvent(snd_seq_event_t* ev, bool& wake)
{
    if (ev->source.client == SND_SEQ_CLIENT_SYSTEM) {
        switch (ev->type) {
        case SND_SEQ_EVENT_PORT_START:
            // Ports this client creates are announced too, and they aren't reported as new
            // endpoints.
            if (ev->data.addr.client != m_clientId)
                m_listener.endpointAdded();
            break;
        case SND_SEQ_EVENT_PORT_EXIT:
            if (ev->data.addr.client != m_clientId)
                m_listener.endpointRemoved();
            break;
        // Port and client changes are reported for every client, this one included.
        case SND_SEQ_EVENT_PORT_CHANGE:
            m_listener.propertyChanged("port");
            break;
        case SND_SEQ_EVENT_CLIENT_CHANGE:
            m_listener.propertyChanged("client");
            break;
        default:
            break;
        }
        return;
    }
    if (ev->type == SND_SEQ_EVENT_SYSEX) {
        // Pieces of a system exclusive arrive as they came; the parser joins them.
        if (m_listener.midiReceived(static_cast<const uint8_t*>(ev->data.ext.ptr),
                                    ev->data.ext.len))
            wake = true;
        return;
    }
    // n is the number of decoded bytes, or zero or negative when the event has no MIDI form; only
    // a positive count is passed on.
    uint8_t bytes[16];
    const long n = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, ev);
    if (n > 0 && m_listener.midiReceived(bytes, static_cast<size_t>(n)))
        wake = true;
}

} // namespace korvo
