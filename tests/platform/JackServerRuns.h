// What the end-to-end tests' JACK servers left: the servers a run listed (each test program
// writes "<pid> <name>" per server into the file KORVO_JACK_SERVERS names) against the
// entries of JACK's shared registry.
#pragma once

#include "tests/support/JackRegistry.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvo::test {

struct Ran
{
    pid_t pid;
    std::string name;
};

inline std::vector<Ran> readRan(const std::string& path)
{
    std::vector<Ran> ran;
    std::ifstream file(path);
    Ran one{};
    while (file >> one.pid >> one.name)
        ran.push_back(one);
    return ran;
}

// A zombie no longer runs: its clean-up is done, and no one may be there to reap it.
inline bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const std::size_t state = text.rfind(')') + 2;
    return state < text.size() && text[state] != 'Z';
}

// What is wrong with the registry after these servers ran, empty when nothing is.
inline std::string leftovers(const std::vector<Ran>& ran)
{
    std::ostringstream out;
    for (const Ran& server : ran) {
        // A server still stopping is given its time.
        for (int i = 0; i < 300 && running(server.pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (running(server.pid))
            out << "server " << server.name << " (" << server.pid << ") still runs; ";
    }
    // Read once they have stopped: a server that was still stopping removes its own entry.
    const auto listed = JackRegistry::servers();
    if (!listed)
        return "JACK's registry has a layout unknown to this check";
    for (const auto& entry : *listed)
        for (const Ran& server : ran)
            if (entry.pid == server.pid && entry.name == server.name)
                out << "entry of the gone server " << entry.name << " (" << entry.pid << "); ";
    return out.str();
}

} // namespace korvo::test
