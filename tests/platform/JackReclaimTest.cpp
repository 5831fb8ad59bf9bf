// End-to-end test programs run passing, failing and killed midway, and what their JACK
// servers leave in JACK's shared registry: no entry of a finished run, a killed run's entry
// reclaimed by the next run, and a server of a new name starts afterwards.
#include "tests/platform/JackServerRuns.h"
#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using korvo::test::leftovers;
using korvo::test::Ran;
using korvo::test::readRan;

std::string temporaryFile()
{
    char path[] = "/tmp/korvo-jack-reclaim-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0)
        ::close(fd);
    return path;
}

// The name the servers of the programs started here take. Stable, so what a run killed midway
// left is reclaimed by the next run of this build; of this build alone, so that the same tests
// of another build or clone, running at the same time, never hold it (their next run would
// then take another name, and the one left would stay in the registry).
std::string serverName()
{
    std::ostringstream name;
    const std::size_t build = std::hash<std::string>{}(KORVO_MIDI_E2E);
    name << "korvo-reclaim-" << std::hex << (build & 0xffffffffu);
    return name.str();
}

// An end-to-end test program listing its servers in `list`, in a process group of its own;
// its error output goes to `log` when one is given.
pid_t startProgram(const char* program, const std::string& filter, const std::string& list,
                   const std::string& log = {})
{
    const std::string server = serverName();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setenv("KORVO_JACK_SERVERS", list.c_str(), 1);
        ::setenv("KORVO_JACK_SERVER_NAME", server.c_str(), 1);
        if (!log.empty()) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_TRUNC);
            if (fd >= 0) {
                ::dup2(fd, STDERR_FILENO);
                ::close(fd);
            }
        }
        const std::string filterArg = "--gtest_filter=" + filter;
        ::execl(program, program, filterArg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int waitProgram(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string textOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True once the program wrote `line` to its log; false when it ended first or after 30 s.
bool waitForLine(const std::string& log, const std::string& line, pid_t program)
{
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < limit) {
        if (textOf(log).find(line) != std::string::npos)
            return true;
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

const char* const kMidiProgram = KORVO_MIDI_E2E;
const char* const kMidiTest = "JackEndToEnd.NoteOn35IntoTheInputPortStartsSlot1";

} // namespace

// Passing or failing, a finished test leaves no entry.
TEST(JackRegistry, FinishedRunsLeaveNoEntry)
{
    const std::string list = temporaryFile();
    const struct
    {
        const char* program;
        const char* filter;
    } runs[] = {
        {kMidiProgram, "JackEndToEnd.*"},
        {KORVO_AUDIO_JACK_E2E, "*ToneArrivesAtTheRightPitch/0"},
    };
    for (const auto& run : runs)
        waitProgram(startProgram(run.program, run.filter, list));
    const auto ran = readRan(list);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(leftovers(ran), "");
    ::unlink(list.c_str());
}

// A test killed midway (a crash, ctest's time-out) may leave its server's entry: its server
// is told to stop when the test ends, but jackd does not always clean up when a client's
// process was killed under it, and a kill of the whole process tree leaves no chance. The
// next run of the test reclaims the entry. The kill comes once the program says its MIDI
// client is on the server, while the test runs.
TEST(JackRegistry, TheNextRunReclaimsWhatAKilledRunLeft)
{
    // The killed server comes to this process and is reaped here at once, not by whatever
    // reaps orphans on this machine in its own time.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string list = temporaryFile(), log = temporaryFile();
    const pid_t pid = startProgram(kMidiProgram, kMidiTest, list, log);
    const bool midway = waitForLine(log, "MIDI: using JACK MIDI", pid);
    const auto killed = readRan(list);
    ::kill(-pid, SIGKILL);
    if (!killed.empty())
        ::kill(killed[0].pid, SIGKILL);
    waitProgram(pid);
    std::cerr << textOf(log);
    ::unlink(log.c_str());
    ASSERT_TRUE(midway) << "the test ended before its kill";
    ASSERT_EQ(killed.size(), 1u) << "no server came up";
    // jackd counts a server alive until its process is reaped.
    ::waitpid(killed[0].pid, nullptr, 0);
    const std::string process = "/proc/" + std::to_string(killed[0].pid);
    for (int i = 0; i < 200 && ::access(process.c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(50ms);
    waitProgram(startProgram(kMidiProgram, kMidiTest, list));
    const auto ran = readRan(list);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].name, ran[0].name) << "the next run took another name";
    EXPECT_EQ(leftovers(ran), "");
    ::unlink(list.c_str());
}

TEST(JackRegistry, AServerOfANewNameStarts)
{
    pid_t pid = 0;
    const std::string name = "korvo-registry-check-" + std::to_string(::getpid());
    {
        JackTestServer server(name, 44100);
        ASSERT_TRUE(server.ready()) << "no JACK server of a new name starts";
        EXPECT_EQ(server.name(), name);
        const auto listed = JackRegistry::servers();
        ASSERT_TRUE(listed.has_value());
        for (const auto& entry : *listed)
            if (entry.name == name)
                pid = entry.pid;
        EXPECT_NE(pid, 0) << "the registry does not list the server";
    }
    EXPECT_EQ(leftovers({{pid, name}}), "");
}
