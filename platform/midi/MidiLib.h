// The application's MIDI port library: one client with one input and one output port, the
// port lists, the chosen source and destination, and the receive path (driver thread ->
// 4096-byte ring -> running-status parser on the main thread -> delegate).
#pragma once

#include "platform/api/MidiPorts.h"
#include "platform/midi/MidiFifo.h"
#include "platform/midi/MidiParser.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvo {

// One packet to send: Core-MIDI-like, with the bytes held by the caller.
struct MidiPacketRef
{
    uint64_t timeStamp = 0; // 0: at once
    uint16_t length = 0;
    const uint8_t* data = nullptr;
};

struct MidiPacketList
{
    uint32_t numPackets = 0;
    const MidiPacketRef* packet = nullptr;
};

// An error of the MIDI service as the delegate sees it.
struct MidiError
{
    std::string domain; // "OSStatus"
    int code = 0;       // the status
    std::string failureReason;
};

// An input/output error notification of the MIDI service.
struct MidiNotification
{
    int status = 0;
    std::string text;
};

// Receiver of the library's messages; every one is optional (the defaults do nothing).
class MidiLibDelegate
{
public:
    virtual ~MidiLibDelegate() = default;
    // Each complete message, on the main thread; a copy stable for the call.
    virtual void rxMidiData(const MidiPacket* packet) {}
    // A failed service call reported through errorStatus(), on the main thread.
    virtual void midiError(const MidiError& error) {}
    // An I/O error of the service, on its notification thread.
    virtual void midiMessageError(const MidiNotification& notification) {}
    // Sending failed, on the sender's thread.
    virtual void sendErrorWithPacketList(const MidiPacketList& list) {}
    // An endpoint was added or removed, on the service's notification thread.
    virtual void connectMidiSource() {}
    virtual void disconnectMidiSource() {}
};

// One listed endpoint.
class CportProperties
{
public:
    CportProperties(std::string name, int64_t uniqueID)
        : m_deviceName(std::move(name)), m_uniqueID(uniqueID)
    {
    }
    std::string m_deviceName; // display name; the settings store it
    int64_t m_uniqueID;
};

class MidiLib : private MidiPortsListener, public std::enable_shared_from_this<MidiLib>
{
public:
    // The one instance, created on the first call. Null while the MIDI service can't be
    // opened (logged as "no MIDI" once); the next call tries again. A caller holding null
    // runs without MIDI: nothing sent, no input port connected.
    static MidiLib* sharedInstance();

    ~MidiLib() override;
    MidiLib(const MidiLib&) = delete;
    MidiLib& operator=(const MidiLib&) = delete;

    // Rebuilds both port lists; the connection and the current indices stay as they are.
    void searchDevice();
    const std::vector<CportProperties>& getInputPortList() const { return m_inputPort; }
    const std::vector<CportProperties>& getOutputPortList() const { return m_outputPort; }
    static const std::string& getDeviceName(const CportProperties& port)
    {
        return port.m_deviceName;
    }
    static int64_t getUniqId(const CportProperties& port) { return port.m_uniqueID; }

    // -1 when none.
    int64_t getCurInputPort() const { return m_curInputPort; }
    int64_t getCurOutputPort() const { return m_curOutputPort; }

    // True when the listed source is now connected / the listed destination now chosen.
    bool selectInputDevice(int64_t index);
    bool selectOutputDevice(int64_t index);

    // Sends at once to the chosen destination; nothing while none is chosen.
    void sendMidiWithData(const uint8_t* data, size_t size);
    void sendMidi(const MidiPacket& packet);
    void sendPacketList(const MidiPacketList& list);

    // Main thread: drains the ring through the parser to the delegate.
    void receiveProcess();
    int pushFifo(uint8_t byte) { return m_fifo.pushFifo(byte); }
    int popFifo(uint8_t* byte) { return m_fifo.popFifo(byte); }
    bool parseMidi(uint8_t byte) { return m_parser.parseMidi(byte); }

    void addEndpoint();
    void removeEndpoint();
    // Reports a failed service call to the delegate (on the main thread); returns status.
    int errorStatus(int status, const std::string& message);
    static MidiError errorWithOSStatus(int status, const std::string& message);

    MidiLibDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(MidiLibDelegate* delegate) { m_delegate.store(delegate); }

    // "alsa", "jack" or "loopback".
    const char* apiName() const { return m_ports ? m_ports->apiName() : "none"; }

    // Tests: where the shared instance opens its service (null: the system's), and the
    // release of the shared instance so the next sharedInstance() opens afresh.
    using PortsFactory =
        std::function<std::unique_ptr<MidiPorts>(MidiPortsListener&, std::string& error)>;
    static void setPortsFactory(PortsFactory factory);
    static void releaseSharedInstance();

private:
    MidiLib() = default;
    bool init(const PortsFactory& factory);
    bool hasEndpoint(const std::vector<MidiEndpoint>& list, int64_t id) const;

    // Service side (driver and notification threads).
    bool midiReceived(const uint8_t* bytes, size_t count) override;
    void midiWake() override;
    void endpointAdded() override { addEndpoint(); }
    void endpointRemoved() override { removeEndpoint(); }
    void propertyChanged(const std::string& property) override;
    void ioError(int status, const std::string& text) override;

    std::unique_ptr<MidiPorts> m_ports;          // the client with its two ports
    int64_t m_inputEndPointRef = 0;              // connected source; 0 = none
    std::atomic<int64_t> m_outputEndPointRef{0}; // send target; 0 = none
    std::vector<CportProperties> m_inputPort;    // sources, in system order
    std::vector<CportProperties> m_outputPort;   // destinations, in system order
    int64_t m_curInputPort = -1;
    int64_t m_curOutputPort = -1;
    MidiFifo m_fifo;
    MidiParser m_parser;
    // Set by the driver thread when it wakes the main thread, cleared by the main thread
    // before it drains: one main-thread call per burst, and no wake-up lost.
    std::atomic<bool> m_pending{false};
    std::atomic<MidiLibDelegate*> m_delegate{nullptr};
};

} // namespace korvo
