/*
 * Implements the shared MIDI library, a singleton created on demand that opens its client through
 * the test factory or the system service, keeps the endpoint lists and the chosen endpoints, and
 * sends at once. Bytes arrive on the driver thread through midiReceived, which only fills the ring
 * and tells whether this burst is the first since the last drain. midiWake posts receiveProcess to
 * the main thread, which drains the ring through the parser to the delegate. Posts to the main
 * thread hold only a weak reference, so a released instance gets no late call.
 */
#include "platform/midi/MidiLib.h"

#include "platform/api/MainThread.h"
#include "platform/api/SystemLog.h"

#include <mutex>

namespace korvo {

namespace {

std::mutex gSharedMutex;
std::shared_ptr<MidiLib> gShared;          // guarded by gSharedMutex
// Mirrors gShared so that later calls skip the mutex. It is set only after init succeeds and
// cleared before gShared is dropped.
std::atomic<MidiLib*> gSharedPtr{nullptr}; // fast path for sharedInstance()
MidiLib::PortsFactory gFactory;            // guarded by gSharedMutex
bool gNoMidiLogged = false;                // guarded by gSharedMutex

} // namespace

MidiLib* MidiLib::sharedInstance()
{
    if (MidiLib* lib = gSharedPtr.load(std::memory_order_acquire))
        return lib;
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gShared)
        return gShared.get();
    // The object is owned by a shared_ptr from the start, so weak_from_this() in the main-thread
    // posts works. If init fails, the object is destroyed here, null is returned, and the next
    // call tries again.
    std::shared_ptr<MidiLib> lib(new MidiLib());
    if (!lib->init(gFactory))
        return nullptr;
    gShared = lib;
    gSharedPtr.store(lib.get(), std::memory_order_release);
    gNoMidiLogged = false;
    return lib.get();
}

void MidiLib::setPortsFactory(PortsFactory factory)
{
    std::lock_guard<std::mutex> lock(gSharedMutex);
    gFactory = std::move(factory);
}

void MidiLib::releaseSharedInstance()
{
    // The instance is swapped out under the lock, but it is destroyed only when old leaves scope,
    // so the disconnect and the client close run outside gSharedMutex.
    std::shared_ptr<MidiLib> old;
    {
        std::lock_guard<std::mutex> lock(gSharedMutex);
        gSharedPtr.store(nullptr, std::memory_order_release);
        old.swap(gShared);
        gNoMidiLogged = false;
    }
}

bool MidiLib::init(const PortsFactory& factory)
{
    // One step opens the client and both ports. The delegate isn't set yet, so the report
    // reaches nobody; the log says why the application runs without MIDI.
    std::string error;
    m_ports = factory ? factory(*this, error) : openSystemMidiPorts(*this, error);
    if (!m_ports) {
        if (!gNoMidiLogged) {
            systemLog().write("MIDI: " + (error.empty() ? std::string("no MIDI") : error) + "\n");
            gNoMidiLogged = true;
        }
        errorStatus(-1, "Init-MIDIClientCreate");
        return false;
    }
    m_curInputPort = -1;
    m_curOutputPort = -1;
    return true;
}

MidiLib::~MidiLib()
{
    if (m_ports && m_inputEndPointRef != 0)
        m_ports->disconnectSource(m_inputEndPointRef);
    m_ports.reset(); // closes the client and its ports, stops the driver threads
}

void MidiLib::searchDevice()
{
    m_inputPort.clear();
    for (const auto& e : m_ports->sources())
        m_inputPort.emplace_back(e.name, e.uniqueId);
    m_outputPort.clear();
    for (const auto& e : m_ports->destinations())
        m_outputPort.emplace_back(e.name, e.uniqueId);
}

bool MidiLib::hasEndpoint(const std::vector<MidiEndpoint>& list, int64_t id) const
{
    for (const auto& e : list)
        if (e.uniqueId == id)
            return true;
    return false;
}

bool MidiLib::selectInputDevice(int64_t index)
{
    // index is a position in the lists of the last searchDevice. The id is checked against a fresh
    // query, so an endpoint gone since then is refused and the current connection is left
    // untouched.
    if (index < 0 || index >= static_cast<int64_t>(m_inputPort.size()))
        return false;
    const int64_t id = m_inputPort[static_cast<size_t>(index)].m_uniqueID;
    if (!hasEndpoint(m_ports->sources(), id))
        return false;
    if (m_inputEndPointRef != 0) {
        const int status = m_ports->disconnectSource(m_inputEndPointRef);
        if (status != 0) {
            errorStatus(status, "Disconnect-MIDIPortDisconnectSource");
            return false; // the previous source stays connected
        }
        m_inputEndPointRef = 0;
    }
    // For example, with source 2 connected and the connect for index 3 failing: 2 is disconnected,
    // m_inputEndPointRef is 0, m_curInputPort is -1, and false is returned.
    const int status = m_ports->connectSource(id);
    if (status != 0) {
        errorStatus(status, "Connect-MIDIPortConnectSource");
        // The previous source is gone already: report none connected, so nobody relies
        // on an input that isn't there.
        m_curInputPort = -1;
        return false;
    }
    m_inputEndPointRef = id;
    m_curInputPort = index;
    return true;
}

bool MidiLib::selectOutputDevice(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(m_outputPort.size()))
        return false;
    const int64_t id = m_outputPort[static_cast<size_t>(index)].m_uniqueID;
    if (!hasEndpoint(m_ports->destinations(), id))
        return false;
    // Choosing an output opens nothing; it only stores the id, which senders on any thread read
    // atomically.
    m_outputEndPointRef = id;
    m_curOutputPort = index;
    return true;
}

void MidiLib::sendMidiWithData(const uint8_t* data, size_t size)
{
    // The packet length is a uint16_t, so data of 65536 bytes or more would wrap; such data is
    // dropped without a report.
    if (size >= 65536)
        return;
    MidiPacketRef packet{0, static_cast<uint16_t>(size), data};
    sendPacketList(MidiPacketList{1, &packet});
}

void MidiLib::sendMidi(const MidiPacket& packet)
{
    // The length is clamped to the 256-byte array, so a packet claiming 300 bytes sends 256.
    const size_t length = packet.length < sizeof packet.data ? packet.length : sizeof packet.data;
    sendMidiWithData(packet.data, length);
}

void MidiLib::sendPacketList(const MidiPacketList& list)
{
    const int64_t destination = m_outputEndPointRef.load();
    if (destination == 0)
        return;
    for (uint32_t i = 0; i < list.numPackets; ++i) {
        const MidiPacketRef& p = list.packet[i];
        // The first failure reports the whole list on the sending thread and stops; packets after
        // it are not sent.
        if (m_ports->send(destination, p.data, p.length) != 0) {
            if (MidiLibDelegate* d = delegate())
                d->sendErrorWithPacketList(list);
            return;
        }
    }
}

bool MidiLib::midiReceived(const uint8_t* bytes, size_t count)
{
    // Driver thread (real-time on JACK): the ring and one atomic flag, nothing else.
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        // Real-time and undefined bytes, 0xF8 to 0xFF, never enter the ring and never count toward
        // a wake.
        if (bytes[i] <= 0xF7) {
            any = true;
            pushFifo(bytes[i]); // a full ring drops the byte
        }
    }
    // Returns true only for the burst that turns the flag from false to true. A burst made only of
    // real-time bytes returns false and leaves the flag as it is.
    return any && !m_pending.exchange(true, std::memory_order_acq_rel);
}

void MidiLib::midiWake()
{
    std::weak_ptr<MidiLib> self = weak_from_this();
    mainThread().post([self] {
        if (auto lib = self.lock())
            lib->receiveProcess();
    });
}

void MidiLib::receiveProcess()
{
    // Cleared before draining: bytes pushed after the drain has looked find the flag clear
    // and wake the main thread again.
    m_pending.exchange(false, std::memory_order_acq_rel);
    uint8_t byte = 0;
    while (popFifo(&byte) != 0) {
        if (!parseMidi(byte))
            continue;
        if (MidiLibDelegate* d = delegate()) {
            // The delegate gets a copy, because the parser's own packet changes with the next byte
            // fed to it.
            const MidiPacket copy = m_parser.packet();
            d->rxMidiData(&copy);
        }
    }
}

void MidiLib::addEndpoint()
{
    if (MidiLibDelegate* d = delegate())
        d->connectMidiSource();
}

void MidiLib::removeEndpoint()
{
    if (MidiLibDelegate* d = delegate())
        d->disconnectMidiSource();
}

void MidiLib::propertyChanged(const std::string& property)
{
    systemLog().write("MIDI: endpoint property changed: " + property + "\n");
}

void MidiLib::ioError(int status, const std::string& text)
{
    if (MidiLibDelegate* d = delegate())
        d->midiMessageError(MidiNotification{status, text});
}

int MidiLib::errorStatus(int status, const std::string& message)
{
    if (status == 0)
        return status;
    if (delegate() != nullptr) {
        // The error is built now and copied into the post. The delegate is looked up again on the
        // main thread, so one cleared in the meantime gets nothing.
        std::weak_ptr<MidiLib> self = weak_from_this();
        const MidiError error = errorWithOSStatus(status, message);
        mainThread().post([self, error] {
            if (auto lib = self.lock())
                if (MidiLibDelegate* d = lib->delegate())
                    d->midiError(error);
        });
    }
    return status;
}

MidiError MidiLib::errorWithOSStatus(int status, const std::string& message)
{
    return MidiError{"OSStatus", status, message};
}

} // namespace korvo
