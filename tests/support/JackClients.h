// Test helper: the JACK clients a server has, as a patchbay or jack_lsp would show them.
#pragma once

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace korvo::test {

// The clients that own ports, seen through `client`.
inline std::set<std::string> jackClientsWithPorts(jack_client_t* client)
{
    std::set<std::string> names;
    if (const char** ports = jack_get_ports(client, nullptr, nullptr, 0)) {
        for (int i = 0; ports[i] != nullptr; ++i) {
            const std::string port = ports[i];
            names.insert(port.substr(0, port.find(':')));
        }
        jack_free(ports);
    }
    return names;
}

// Whether the server has a client of that name, with ports or without.
inline bool jackClientExists(jack_client_t* client, const std::string& name)
{
    char* uuid = jack_get_uuid_for_client_name(client, name.c_str());
    if (uuid == nullptr)
        return false;
    jack_free(uuid);
    return true;
}

// Korvo's audio clients, with ports or without: "Korvo" and the names JACK gives further
// clients of that name ("Korvo-01" ..).
inline std::set<std::string> korvoAudioClients(jack_client_t* client)
{
    std::set<std::string> found;
    for (int i = 0; i < 10; ++i) {
        const std::string name = i == 0 ? "Korvo" : "Korvo-0" + std::to_string(i);
        if (jackClientExists(client, name))
            found.insert(name);
    }
    return found;
}

// The late cycles (xruns) the server reports to a client. MIDI that a client late in such a
// cycle sends or should receive is lost by the server: a message sent then may never arrive.
class XrunCount
{
public:
    // Before the client is activated.
    void attach(jack_client_t* client) { jack_set_xrun_callback(client, &XrunCount::xrun, this); }
    int count() const { return m_count.load(); }
    // When the server's clock (jack_get_time) read at each of the last kKept reports, oldest
    // first: a late cycle can then be set beside the notes recorded around it.
    std::vector<jack_time_t> times() const
    {
        const int n = m_count.load();
        std::vector<jack_time_t> out;
        for (int i = std::max(0, n - kKept); i < n; ++i)
            out.push_back(m_times[static_cast<std::size_t>(i % kKept)].load());
        return out;
    }

private:
    static constexpr int kKept = 256;
    // Only the client's notification thread writes: the time first, then the count.
    static int xrun(void* arg)
    {
        auto* self = static_cast<XrunCount*>(arg);
        const int n = self->m_count.load();
        self->m_times[static_cast<std::size_t>(n % kKept)].store(jack_get_time());
        self->m_count.store(n + 1);
        return 0;
    }
    std::atomic<int> m_count{0};
    std::array<std::atomic<jack_time_t>, kKept> m_times{};
};

} // namespace korvo::test
