// End-to-end test programs run passing, failing and killed midway, and what their JACK
// servers leave in JACK's shared registry: no entry of a finished run, a killed run's entry
// reclaimed by the next run, and a server of a new name starts afterwards.
#include "tests/platform/JackServerRuns.h"
#include "tests/support/JackTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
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
    char path[] = "/tmp/korvo-jack-servers-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0)
        ::close(fd);
    return path;
}

// An end-to-end test program listing its servers in `list`, in a process group of its own.
pid_t startProgram(const char* program, const std::string& filter, const std::string& list)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setenv("KORVO_JACK_SERVERS", list.c_str(), 1);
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

// The program's first server, once it holds its name.
std::vector<Ran> waitForServer(const std::string& list)
{
    for (int i = 0; i < 600; ++i) {
        auto ran = readRan(list);
        if (!ran.empty())
            return ran;
        std::this_thread::sleep_for(50ms);
    }
    return {};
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
// next run of the test reclaims the entry.
TEST(JackRegistry, TheNextRunReclaimsWhatAKilledRunLeft)
{
    const std::string list = temporaryFile();
    const pid_t pid = startProgram(kMidiProgram, kMidiTest, list);
    const auto killed = waitForServer(list);
    ASSERT_EQ(killed.size(), 1u) << "no server came up";
    std::this_thread::sleep_for(1s); // the test's clients are on the server
    ::kill(-pid, SIGKILL);
    ::kill(killed[0].pid, SIGKILL);
    waitProgram(pid);
    // jackd counts a server alive until its process is reaped.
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
