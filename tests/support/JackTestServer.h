// A JACK server on the dummy driver for one end-to-end test, started on construction and
// stopped on destruction. Clients of the process reach it through JACK_DEFAULT_SERVER.
// playbackPorts > 0 gives the dummy driver that many playback ports ("-P"; its default is two).
//
// JACK's server registry has room for only 8 servers on the whole machine, and an entry is
// removed only by its server's own clean-up or reclaimed by a later server of the same name.
// So the name is stable (the next run of the test reclaims what a killed run left), a second
// name is taken only while a live server holds the first, and the server stops with its
// clean-up whenever this process ends, by a crash or a kill too.
#pragma once

#include "tests/support/JackClose.h"
#include "tests/support/JackRegistry.h"
#include "tests/support/ProcessEnd.h"

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class JackTestServer
{
public:
    JackTestServer(const std::string& name, int rate, int playbackPorts = 0)
        : m_rate(rate), m_playbackPorts(playbackPorts)
    {
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // Stopped, and its registry entry reclaimed, by a test that has to end at once.
        korvo::test::ProcessEnd::add(this, [this] { stop(); });
        const std::string base = baseName(name);
        for (int attempt = 1; attempt <= kNames; ++attempt) {
            m_name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
            if (start(true)) {
                m_ready = waitUntilUp();
                return;
            }
            if (m_pid > 0) { // neither registered nor ended: not a matter of the name
                stop();
                return;
            }
        }
    }

    ~JackTestServer()
    {
        korvo::test::ProcessEnd::remove(this);
        stop();
        ::unsetenv("JACK_DEFAULT_SERVER");
    }

    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool ready() const { return m_ready; }
    const std::string& name() const { return m_name; }

private:
    // Names tried in turn while live servers (parallel runs elsewhere) hold the earlier ones.
    static constexpr int kNames = 4;

    // KORVO_JACK_SERVER_NAME, when set, replaces the test's own name: a test that runs other
    // test programs and judges their servers' names gives them one that no test elsewhere takes.
    static std::string baseName(const std::string& name)
    {
        const char* given = std::getenv("KORVO_JACK_SERVER_NAME");
        return given != nullptr && *given != '\0' ? given : name;
    }

    // True once jackd holds its name in the registry. It says so on its output only then,
    // after the check for a live server of that name, which makes it give up.
    bool start(bool listed)
    {
        char outputPath[] = "/tmp/korvo-jackd-XXXXXX";
        const int output = ::mkstemp(outputPath);
        if (output < 0)
            return false;
        ::unlink(outputPath);
        const std::string rateText = std::to_string(m_rate);
        const std::string portsText = std::to_string(m_playbackPorts);
        // Realtime, as a musician runs JACK: on a busy machine the dummy driver's cycles and
        // the clients' process calls then come on time instead of seconds late. Where
        // realtime scheduling is not allowed, jackd says so and runs without it.
        std::vector<const char*> args{"jackd", "-n", m_name.c_str(), "--realtime", "-d",
                                      "dummy", "-r"};
        args.push_back(rateText.c_str());
        args.push_back("-p");
        args.push_back("256");
        if (m_playbackPorts > 0) {
            args.push_back("-P");
            args.push_back(portsText.c_str());
        }
        args.push_back(nullptr);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Out of the test's process group, so a kill of the group reaches the test alone,
            // and told to stop (with its clean-up) when the test ends, however it ends (more
            // exactly, when this thread ends: servers are made on the test's main thread).
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(output, STDOUT_FILENO);
            ::execvp("jackd", const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        bool registered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        while (m_pid > 0 && !registered && std::chrono::steady_clock::now() < deadline) {
            char buffer[4096];
            const ssize_t got = ::pread(output, buffer, sizeof buffer, off_t(text.size()));
            if (got > 0) {
                text.append(buffer, std::size_t(got));
                registered = text.find("JACK server starting") != std::string::npos;
            } else if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        ::close(output);
        if (registered && listed) {
            ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
            record();
        }
        return registered;
    }

    // Up once a client can open on it; false when jackd ended or after 20 s.
    bool waitUntilUp()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            if (jack_client_t* probe =
                    jack_client_open("korvo-e2e-probe", JackNoStartServer, nullptr)) {
                korvo::test::closeJackClient(probe, "korvo-e2e-probe", false);
                return true;
            }
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // jackd at times skips its clean-up when a client's process was killed under it (a
    // program stopped the hard way): a server of the same name, stopped at once with no
    // client, reclaims the entry.
    void stop()
    {
        if (m_pid <= 0)
            return;
        const pid_t pid = m_pid;
        terminate();
        if (leftItsEntry(pid)) {
            start(false);
            terminate();
        }
        m_pid = -1;
    }

    bool leftItsEntry(pid_t pid) const
    {
        const auto servers = JackRegistry::servers();
        if (!servers)
            return true;
        for (const auto& server : *servers)
            if (server.pid == pid && server.name == m_name)
                return true;
        return false;
    }

    // A server killed before its clean-up keeps its entry until a server of its name starts:
    // it is given all the time it takes, however busy the machine.
    void terminate()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 600 && m_pid > 0; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                m_pid = -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // The registry check of the end-to-end tests reads which servers they ran from the file
    // KORVO_JACK_SERVERS names, one "pid name" line each.
    void record() const
    {
        const char* path = std::getenv("KORVO_JACK_SERVERS");
        if (path == nullptr || *path == '\0')
            return;
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%d %s\n", static_cast<int>(m_pid), m_name.c_str());
            std::fclose(file);
        }
    }

    int m_rate;
    int m_playbackPorts;
    std::string m_name;
    pid_t m_pid = -1;
    bool m_ready = false;
};
