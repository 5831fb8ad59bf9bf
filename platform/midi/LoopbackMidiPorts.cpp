/*
 * Simulates a MIDI system in memory. The hub holds named source and destination endpoints with
 * increasing ids, and each LoopbackMidiPorts from open registers itself with the hub and detaches
 * when destroyed. sendFromSource delivers bytes to the listeners of clients connected to that
 * source, while client sends to a destination are recorded for received to return. The status
 * setters make the matching client call return their code before any other check. All state sits
 * under one recursive mutex, so a listener called while it is held can call back into the hub on
 * the same thread.
 */
#include "platform/midi/LoopbackMidiPorts.h"

#include <algorithm>
#include <cerrno>

namespace korvo {

// Clients that outlive the hub see a null hub and answer -ENODEV or an empty list.
LoopbackMidiHub::~LoopbackMidiHub()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto* client : m_clients)
        client->m_hub = nullptr;
}

int64_t LoopbackMidiHub::addSource(const std::string& name)
{
    std::set<LoopbackMidiPorts*> clients;
    int64_t id;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        id = m_nextId++;
        m_endpoints.push_back({id, name, true});
        // Copied under the lock and notified outside it, so a client detaching during a
        // notification doesn't change the set being walked.
        clients = m_clients;
    }
    for (auto* client : clients)
        client->m_listener.endpointAdded();
    return id;
}

int64_t LoopbackMidiHub::addDestination(const std::string& name)
{
    std::set<LoopbackMidiPorts*> clients;
    int64_t id;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        id = m_nextId++;
        m_endpoints.push_back({id, name, false});
        clients = m_clients;
    }
    for (auto* client : clients)
        client->m_listener.endpointAdded();
    return id;
}

void LoopbackMidiHub::removeEndpoint(int64_t id)
{
    std::set<LoopbackMidiPorts*> clients;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_endpoints.erase(std::remove_if(m_endpoints.begin(), m_endpoints.end(),
                                         [id](const Endpoint& e) { return e.id == id; }),
                          m_endpoints.end());
        // Connections to the removed endpoint are dropped, so isConnected no longer reports it.
        for (auto* client : m_clients)
            client->m_connected.erase(id);
        clients = m_clients;
    }
    for (auto* client : clients)
        client->m_listener.endpointRemoved();
}

void LoopbackMidiHub::sendFromSource(int64_t sourceId, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto* client : m_clients) {
        if (client->m_connected.count(sourceId) == 0)
            continue;
        // Called with the hub locked; a true result from midiReceived is followed by midiWake on
        // the same thread.
        if (client->m_listener.midiReceived(bytes.data(), bytes.size()))
            client->m_listener.midiWake();
    }
}

std::vector<std::vector<uint8_t>> LoopbackMidiHub::received(int64_t destinationId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_received.find(destinationId);
    // Returns a copy; an unknown destination gives an empty list.
    return it == m_received.end() ? std::vector<std::vector<uint8_t>>{} : it->second;
}

void LoopbackMidiHub::clearReceived()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_received.clear();
}

void LoopbackMidiHub::setConnectStatus(int status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_connectStatus = status;
}

void LoopbackMidiHub::setDisconnectStatus(int status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_disconnectStatus = status;
}

void LoopbackMidiHub::setSendStatus(int status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sendStatus = status;
}

void LoopbackMidiHub::setOpenFails(bool fails)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_openFails = fails;
}

std::unique_ptr<MidiPorts> LoopbackMidiHub::open(MidiPortsListener& listener)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // With m_openFails set, open returns null as a failing platform would.
        if (m_openFails)
            return nullptr;
    }
    return std::make_unique<LoopbackMidiPorts>(*this, listener);
}

bool LoopbackMidiHub::isConnected(int64_t sourceId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto* client : m_clients)
        if (client->m_connected.count(sourceId) != 0)
            return true;
    return false;
}

void LoopbackMidiHub::detach(LoopbackMidiPorts* client)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_clients.erase(client);
}

LoopbackMidiPorts::LoopbackMidiPorts(LoopbackMidiHub& hub, MidiPortsListener& listener)
    : m_hub(&hub), m_listener(listener)
{
    std::lock_guard<std::recursive_mutex> lock(hub.m_mutex);
    hub.m_clients.insert(this);
}

LoopbackMidiPorts::~LoopbackMidiPorts()
{
    if (m_hub != nullptr)
        m_hub->detach(this);
}

std::vector<MidiEndpoint> LoopbackMidiPorts::list(bool wantSources)
{
    std::vector<MidiEndpoint> out;
    if (m_hub == nullptr)
        return out;
    std::lock_guard<std::recursive_mutex> lock(m_hub->m_mutex);
    for (const auto& e : m_hub->m_endpoints)
        if (e.isSource == wantSources)
            out.push_back({e.name, e.id});
    return out;
}

std::vector<MidiEndpoint> LoopbackMidiPorts::sources()
{
    return list(true);
}

std::vector<MidiEndpoint> LoopbackMidiPorts::destinations()
{
    return list(false);
}

int LoopbackMidiPorts::connectSource(int64_t uniqueId)
{
    if (m_hub == nullptr)
        return -ENODEV;
    std::lock_guard<std::recursive_mutex> lock(m_hub->m_mutex);
    // An injected non-zero status is returned before the endpoint is even checked.
    if (m_hub->m_connectStatus != 0)
        return m_hub->m_connectStatus;
    // Only a known source can be connected, and a destination id gives -ENOENT; connecting twice
    // keeps a single entry.
    for (const auto& e : m_hub->m_endpoints) {
        if (e.id == uniqueId && e.isSource) {
            m_connected.insert(uniqueId);
            return 0;
        }
    }
    return -ENOENT;
}

int LoopbackMidiPorts::disconnectSource(int64_t uniqueId)
{
    if (m_hub == nullptr)
        return -ENODEV;
    std::lock_guard<std::recursive_mutex> lock(m_hub->m_mutex);
    if (m_hub->m_disconnectStatus != 0)
        return m_hub->m_disconnectStatus;
    m_connected.erase(uniqueId); // not connected (any more): nothing to do
    return 0;
}

int LoopbackMidiPorts::send(int64_t destinationId, const uint8_t* bytes, size_t count)
{
    if (m_hub == nullptr)
        return -ENODEV;
    std::lock_guard<std::recursive_mutex> lock(m_hub->m_mutex);
    if (m_hub->m_sendStatus != 0)
        return m_hub->m_sendStatus;
    for (const auto& e : m_hub->m_endpoints) {
        if (e.id == destinationId && !e.isSource) {
            // Stores a copy of the bytes under the destination id.
            m_hub->m_received[destinationId].emplace_back(bytes, bytes + count);
            return 0;
        }
    }
    return -ENOENT;
}

} // namespace korvo
