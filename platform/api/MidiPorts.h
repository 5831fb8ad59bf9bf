// The platform's MIDI service: one client with one input and one output port, the lists of
// sources and destinations, connect, send, receive on a driver thread, endpoint changes.
// Implemented over the ALSA sequencer, JACK MIDI, and an in-process loopback for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvo {

// One source or destination as listed. The name is stable between sessions (no addresses
// that the system hands out anew); the id is unique and never 0 while the process runs.
struct MidiEndpoint
{
    std::string name;
    int64_t uniqueId = 0;
};

// What a MIDI service reports to its owner.
class MidiPortsListener
{
public:
    virtual ~MidiPortsListener() = default;

    // Bytes that arrived at the input port, on the driver's receive thread. On JACK this is
    // the real-time process thread: the receiver must not allocate, lock or wait. Returns
    // true when the main thread should be woken; the service then calls midiWake() soon
    // after, from an ordinary thread.
    virtual bool midiReceived(const uint8_t* bytes, size_t count) = 0;
    virtual void midiWake() = 0;

    // Notification thread of the service.
    virtual void endpointAdded() {}
    virtual void endpointRemoved() {}
    virtual void propertyChanged(const std::string& property) {}
    virtual void ioError(int status, const std::string& text) {}
};

// Status codes are 0 for success; failures are negative (an errno value or -1).
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    // "alsa", "jack" or "loopback".
    virtual const char* apiName() const = 0;

    // Endpoints of the system in system order; the service's own ports are not listed.
    virtual std::vector<MidiEndpoint> sources() = 0;
    virtual std::vector<MidiEndpoint> destinations() = 0;

    // Connects a source to, or disconnects it from, the input port. Disconnecting a source
    // that is not connected (or no longer exists) succeeds: nothing is left connected.
    virtual int connectSource(int64_t uniqueId) = 0;
    virtual int disconnectSource(int64_t uniqueId) = 0;

    // Sends one packet of bytes from the output port to a destination, at once.
    virtual int send(int64_t destinationId, const uint8_t* bytes, size_t count) = 0;
};

// The names of the client and its two ports.
inline constexpr const char* kMidiClientName = "MidiLib Client";
inline constexpr const char* kMidiInPortName = "MidiLib-InPort";
inline constexpr const char* kMidiOutPortName = "MidiLib-OutPort";

// Opens the system's MIDI service: JACK when a JACK server runs (never starting one), else
// the ALSA sequencer; the environment variable KORVO_MIDI_API ("alsa" or "jack") chooses
// one. Returns null, with the reason in error ("no MIDI (...)"), when none is available.
std::unique_ptr<MidiPorts> openSystemMidiPorts(MidiPortsListener& listener, std::string& error);

} // namespace korvo
