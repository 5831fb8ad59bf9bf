// An in-process MIDI system for tests: endpoints made by the test stand in for the
// system's sources and destinations, and a client opened on it behaves like the real ones.
#pragma once

#include "platform/api/MidiPorts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace korvo {

class LoopbackMidiPorts;

class LoopbackMidiHub
{
public:
    LoopbackMidiHub() = default;
    ~LoopbackMidiHub();
    LoopbackMidiHub(const LoopbackMidiHub&) = delete;
    LoopbackMidiHub& operator=(const LoopbackMidiHub&) = delete;

    // Endpoints, listed in the order they were added. Adding or removing one announces it
    // to every open client.
    int64_t addSource(const std::string& name);
    int64_t addDestination(const std::string& name);
    void removeEndpoint(int64_t id);

    // A source of the test plays bytes: every client whose input port is connected to it
    // receives them on the calling thread (which stands in for the driver's thread).
    void sendFromSource(int64_t sourceId, const std::vector<uint8_t>& bytes);

    // Packets that reached a destination, in order.
    std::vector<std::vector<uint8_t>> received(int64_t destinationId) const;
    void clearReceived();

    // Makes the next calls fail with the given status (0 = succeed again).
    void setConnectStatus(int status);
    void setDisconnectStatus(int status);
    void setSendStatus(int status);

    // A client on this hub. A non-zero status makes the open fail (returns null).
    std::unique_ptr<MidiPorts> open(MidiPortsListener& listener);
    void setOpenFails(bool fails);

    // Whether a client's input is connected to the source.
    bool isConnected(int64_t sourceId) const;

private:
    friend class LoopbackMidiPorts;
    struct Endpoint
    {
        int64_t id;
        std::string name;
        bool isSource;
    };

    void detach(LoopbackMidiPorts* client);

    mutable std::recursive_mutex m_mutex;
    std::vector<Endpoint> m_endpoints;
    std::map<int64_t, std::vector<std::vector<uint8_t>>> m_received;
    std::set<LoopbackMidiPorts*> m_clients;
    int64_t m_nextId = 1;
    int m_connectStatus = 0;
    int m_disconnectStatus = 0;
    int m_sendStatus = 0;
    bool m_openFails = false;
};

class LoopbackMidiPorts : public MidiPorts
{
public:
    LoopbackMidiPorts(LoopbackMidiHub& hub, MidiPortsListener& listener);
    ~LoopbackMidiPorts() override;

    const char* apiName() const override { return "loopback"; }
    std::vector<MidiEndpoint> sources() override;
    std::vector<MidiEndpoint> destinations() override;
    int connectSource(int64_t uniqueId) override;
    int disconnectSource(int64_t uniqueId) override;
    int send(int64_t destinationId, const uint8_t* bytes, size_t count) override;

private:
    friend class LoopbackMidiHub;
    std::vector<MidiEndpoint> list(bool sources);

    LoopbackMidiHub* m_hub;
    MidiPortsListener& m_listener;
    std::set<int64_t> m_connected;
};

} // namespace korvo
