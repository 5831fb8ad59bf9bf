// A JACK server on the dummy driver for one end-to-end test: its own name (so parallel
// runs never meet), started on construction, stopped on destruction. Clients of the process
// reach it through JACK_DEFAULT_SERVER. playbackPorts > 0 gives the dummy driver that many
// playback ports ("-P"; its default is two).
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class JackTestServer
{
public:
    JackTestServer(std::string name, int rate, int playbackPorts = 0) : m_name(std::move(name))
    {
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const std::string rateText = std::to_string(rate);
        const std::string portsText = std::to_string(playbackPorts);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDOUT_FILENO);
            if (playbackPorts > 0)
                ::execlp("jackd", "jackd", "-n", m_name.c_str(), "--no-realtime", "-d", "dummy",
                         "-r", rateText.c_str(), "-p", "256", "-P", portsText.c_str(),
                         static_cast<char*>(nullptr));
            else
                ::execlp("jackd", "jackd", "-n", m_name.c_str(), "--no-realtime", "-d", "dummy",
                         "-r", rateText.c_str(), "-p", "256", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up once a client can open on it; give up when jackd ends or after 20 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            if (jack_client_t* probe =
                    jack_client_open("korvo-e2e-probe", JackNoStartServer, nullptr)) {
                jack_client_close(probe);
                m_ready = true;
                return;
            }
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    ~JackTestServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            for (int i = 0; i < 50; ++i) {
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (m_pid > 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        ::unsetenv("JACK_DEFAULT_SERVER");
    }

    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool ready() const { return m_ready; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    pid_t m_pid = -1;
    bool m_ready = false;
};
