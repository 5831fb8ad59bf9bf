// Test helper: closes a test's JACK client so that the close cannot block the test.
//
// The JACK library (1.9.21) cancels a closing client's notification thread at any instant.
// That thread takes the library's process-wide lock for the notifications it handles (a client
// of the server coming or going: it maps or unmaps that client's synchronisation object); one
// cancelled while it holds the lock leaves it held for good, and the close and every later one
// in the process block. So the client is closed once nothing is left for that thread to do:
// no client has come or gone for a while (a program the test just ended leaves the server a
// little later than its process ends), then it is deactivated and no longer asks for xrun
// notifications. Should the library still block, the close is given a few seconds; then the
// client is named and the test process ends with the result its checks gave, as a close at
// the end of a test judges nothing.
#pragma once

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korvo::test {

class JackClientCloser
{
public:
    JackClientCloser() = default;
    JackClientCloser(const JackClientCloser&) = delete;
    JackClientCloser& operator=(const JackClientCloser&) = delete;

    // Before the client is activated: hears the server's clients come and go.
    void watch(jack_client_t* client)
    {
        jack_set_client_registration_callback(client, &JackClientCloser::clientChanged, this);
        m_watched = true;
    }

    // Closes `client` (active or not). `name` says which client it was should the close block.
    // `testEnds`: the close comes at the end of the test, after its checks; otherwise a close
    // that blocks fails the test, which cannot go on.
    void close(jack_client_t* client, const std::string& name, bool testEnds = true)
    {
        if (client == nullptr)
            return;
        if (m_watched)
            waitForQuiet();
        jack_deactivate(client);
        jack_set_xrun_callback(client, nullptr, nullptr); // allowed only once inactive
        closeWithin(client, name, testEnds);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kQuiet = std::chrono::milliseconds(300);
    static constexpr auto kQuietLimit = std::chrono::seconds(3);
    static constexpr auto kCloseLimit = std::chrono::seconds(10);

    static void clientChanged(const char*, int, void* arg)
    {
        static_cast<JackClientCloser*>(arg)->m_lastChange.store(
            Clock::now().time_since_epoch().count());
    }

    // Until no client has come or gone for kQuiet; a server whose clients keep changing is
    // given kQuietLimit.
    void waitForQuiet() const
    {
        const auto limit = Clock::now() + kQuietLimit;
        while (Clock::now() < limit) {
            const auto last = Clock::time_point(Clock::duration(m_lastChange.load()));
            if (Clock::now() - last >= kQuiet)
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
        std::_Exit(failed ? 1 : 0);
    }

    std::atomic<Clock::rep> m_lastChange{0};
    bool m_watched = false;
};

// A client closed as above, with nothing to wait for (never activated, or hearing no one).
inline void closeJackClient(jack_client_t* client, const std::string& name, bool testEnds = true)
{
    JackClientCloser closer;
    closer.close(client, name, testEnds);
}

} // namespace korvo::test
