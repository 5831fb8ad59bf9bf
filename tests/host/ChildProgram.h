// A program the host tests start as a child, with a HOME of its own in a temporary folder (so
// no installed plug-in or settings file of the user's is seen), in a process group of its own.
#pragma once

#include "tests/support/MessageLoop.h"
#include "tests/support/XvfbMain.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvo::plg::test {

class ChildProgram
{
public:
    explicit ChildProgram(std::vector<std::string> args)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvo-plg-child-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        home = pattern;
        pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::setenv("HOME", home.c_str(), 1);
            korvo::test::execProgram(std::move(args));
        }
    }
    // A program still running is asked to end, then killed with its children.
    ~ChildProgram()
    {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGTERM);
            if (wait(10000) == -1 && !exited) {
                ::kill(-pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        if (!home.empty())
            juce::File(home).deleteRecursively();
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Waits for the program's end with the message loop turning; its exit status, or -1.
    int wait(int timeoutMs)
    {
        int status = 0;
        const bool ended = korvo::test::runMessageLoopUntil(
            [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
        if (!ended)
            return -1;
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string home;
    pid_t pid = -1;
    bool exited = false;
};

} // namespace korvo::plg::test
