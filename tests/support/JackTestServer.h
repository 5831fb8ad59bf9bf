// A JACK server on the dummy driver for one end-to-end test: its own name (so parallel
// runs never meet), started on construction, stopped on destruction. Clients of the process
// reach it through JACK_DEFAULT_SERVER. playbackPorts > 0 gives the dummy driver that many
// playback ports ("-P"; its default is two).
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class JackTestServer
{
public:
    JackTestServer(std::string name, int rate, int playbackPorts = 0) : m_name(std::move(name))
    {
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // A server killed without its clean-up leaves its entry in JACK's shared registry,
        // which has room for only a few servers, and jackd reclaims only entries of its own
        // name. When jackd gives up and no other jackd runs on the machine, every entry is
        // stale: remove the registry (the next server makes a new one) and start once more.
        start(rate, playbackPorts);
        if (waitUntilUp() || m_pid > 0 || anotherJackdRuns())
            return;
        ::shm_unlink("/jack-shm-registry");
        start(rate, playbackPorts);
        waitUntilUp();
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
    static bool anotherJackdRuns()
    {
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr)
            return true;
        bool found = false;
        while (const dirent* entry = ::readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && (name == "jackd" || name == "jackdmp")) {
                found = true;
                break;
            }
        }
        ::closedir(proc);
        return found;
    }

    void start(int rate, int playbackPorts)
    {
        const std::string rateText = std::to_string(rate);
        const std::string portsText = std::to_string(playbackPorts);
        std::vector<const char*> args{"jackd", "-n", m_name.c_str(), "--no-realtime", "-d",
                                      "dummy", "-r"};
        args.push_back(rateText.c_str());
        args.push_back("-p");
        args.push_back("256");
        if (playbackPorts > 0) {
            args.push_back("-P");
            args.push_back(portsText.c_str());
        }
        args.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDOUT_FILENO);
            ::execvp("jackd", const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
    }

    // Up once a client can open on it; false when jackd ended (m_pid is then -1) or after 20 s.
    bool waitUntilUp()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            if (jack_client_t* probe =
                    jack_client_open("korvo-e2e-probe", JackNoStartServer, nullptr)) {
                jack_client_close(probe);
                m_ready = true;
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

    std::string m_name;
    pid_t m_pid = -1;
    bool m_ready = false;
};
