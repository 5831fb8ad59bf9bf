// Test helper: closes a test's JACK client so that the close cannot block the test.
//
// The JACK library (1.9.21) cancels a closing client's notification thread at any instant.
// That thread takes the library's process-wide lock for the notifications it handles (a client
// of the server coming or going: it maps or unmaps that client's synchronisation object); one
// cancelled while it holds the lock leaves it held for good, and the close and every later one
// in the process block. So the client is closed once nothing is left for that thread to do:
// every client the server took away or added (a program the test just ended leaves the server
// a little after its process ends) has been reported to this one, then it is deactivated and
// no longer asks for xrun notifications. Should the library still block, the close is given a
// few seconds; then the client is named, the test's servers are stopped, and the process ends
// with the result the test's checks gave, as a close at the end of a test judges nothing.
#pragma once

#include "tests/support/JackClients.h"
#include "tests/support/ProcessEnd.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace korvo::test {

class JackClientCloser
{
public:
    JackClientCloser() = default;
    JackClientCloser(const JackClientCloser&) = delete;
    JackClientCloser& operator=(const JackClientCloser&) = delete;

    // Activates the client (jack_activate's result) and from then on follows the server's
    // clients as this client is told of them.
    int activate(jack_client_t* client)
    {
        jack_set_client_registration_callback(client, &JackClientCloser::clientChanged, this);
        const int result = jack_activate(client);
        const std::set<std::string> present = clientsWithPorts(client);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_known.insert(present.begin(), present.end());
        m_watched = result == 0;
        return result;
    }

    // Closes `client` (active or not). `name` says which client it was should the close block.
    // `testEnds`: the close comes at the end of the test, after its checks; otherwise a close
    // that blocks fails the test, which cannot go on.
    void close(jack_client_t* client, const std::string& name, bool testEnds = true)
    {
        if (client == nullptr)
            return;
        if (m_watched)
            waitUntilTold(client);
        jack_deactivate(client);
        jack_set_xrun_callback(client, nullptr, nullptr); // allowed only once inactive
        closeWithin(client, name, testEnds);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kSettled = std::chrono::milliseconds(500);
    static constexpr auto kToldLimit = std::chrono::seconds(5);
    static constexpr auto kCloseLimit = std::chrono::seconds(10);

    // Runs on the client's notification thread, once the library has done its part.
    static void clientChanged(const char* name, int registered, void* arg)
    {
        auto* self = static_cast<JackClientCloser*>(arg);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (registered != 0)
            self->m_known.insert(name);
        else
            self->m_known.erase(name);
    }

    // The server's other clients that own ports.
    static std::set<std::string> clientsWithPorts(jack_client_t* client)
    {
        std::set<std::string> names = jackClientsWithPorts(client);
        names.erase(jack_get_client_name(client));
        return names;
    }

    // The server's clients as this client was told of them: every client it knows of still
    // there, every client with ports known. What differs is a notification on its way or being
    // handled. A server whose clients keep changing is given kToldLimit.
    bool toldAll(jack_client_t* client)
    {
        std::set<std::string> known;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            known = m_known;
        }
        for (const std::string& name : known)
            if (!jackClientExists(client, name))
                return false;
        for (const std::string& name : clientsWithPorts(client))
            if (known.count(name) == 0)
                return false;
        return true;
    }

    // Until the clients as told have matched the server's for kSettled: a program killed just
    // before keeps its clients on the server until the server finds their process gone.
    void waitUntilTold(jack_client_t* client)
    {
        const auto limit = Clock::now() + kToldLimit;
        auto since = Clock::now();
        while (Clock::now() < limit) {
            if (!toldAll(client))
                since = Clock::now();
            else if (Clock::now() - since >= kSettled)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static void closeWithin(jack_client_t* client, const std::string& name, bool testEnds)
    {
        struct State
        {
            std::mutex mutex;
            std::condition_variable done;
            bool closed = false;
        };
        auto state = std::make_shared<State>();
        std::thread closer([client, state] {
            jack_client_close(client);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->closed = true;
            state->done.notify_all();
        });
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->done.wait_for(lock, kCloseLimit, [&] { return state->closed; })) {
            lock.unlock();
            closer.join();
            return;
        }
        lock.unlock();
        closer.detach();
        const bool failed = !testEnds || ::testing::Test::HasFailure();
        std::fprintf(stderr,
                     "The JACK client \"%s\" did not close within %lld s: the JACK library's "
                     "lock is held by a thread it cancelled, and no JACK call of this process "
                     "can return. %s\n",
                     name.c_str(),
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(kCloseLimit).count()),
                     !testEnds ? "The test cannot go on: it fails."
                     : failed  ? "The test ends here; its checks failed."
                               : "The test ends here; its checks passed.");
        std::fflush(stdout);
        std::fflush(stderr);
        ProcessEnd::runAll();
        std::_Exit(failed ? 1 : 0);
    }

    std::mutex m_mutex;
    std::set<std::string> m_known; // the server's other clients, as this one was told
    bool m_watched = false;
};

// A client closed as above, with nothing to wait for (never activated, or hearing no one).
inline void closeJackClient(jack_client_t* client, const std::string& name, bool testEnds = true)
{
    JackClientCloser closer;
    closer.close(client, name, testEnds);
}

} // namespace korvo::test
