// For test programs that open real windows: the program puts itself on a private X server
// (xvfb-run) unless it only lists its tests, creates a JUCE application instance before the
// display opens (so JUCE installs its X error handlers), and runs children such as xdotool
// with the message loop turning.
#pragma once

#include "tests/support/BareApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvo::test {

// In a forked child: becomes the program args[0] (looked up on PATH when it names no folder),
// or exits with 127 when it cannot run.
[[noreturn]] inline void execProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Runs a program to its end while this thread's message loop keeps turning (the child may
// talk to our windows). Returns its exit status, -1 when it did not exit normally. One still
// running after a minute (an input tool waiting for a window that never comes) is named and
// killed.
inline int runWithMessageLoop(std::vector<std::string> args)
{
    std::string command;
    for (const auto& a : args)
        command += (command.empty() ? "" : " ") + a;
    const pid_t pid = ::fork();
    if (pid == 0)
        execProgram(std::move(args));
    int status = 0;
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (juce::Time::getMillisecondCounter() > end) {
            std::fprintf(stderr, "\"%s\" did not end within 60 s; killed\n", command.c_str());
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool listsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

// Runs the program again on a private X server (xvfb-run) and ends with it, unless it only
// lists its tests or already runs there. `marker` is the environment variable that tells the
// program run again where it is.
inline void moveToPrivateXServer(int argc, char** argv, const char* marker, const char* screen)
{
    if (listsTests(argc, argv) || std::getenv(marker) != nullptr)
        return;
    ::setenv(marker, "1", 1);
    std::string server = std::string("-screen 0 ") + screen + " -nolisten tcp";
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), server.data()};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    std::exit(1);
}

// The whole main() of such a program, JUCE's GUI started around the tests.
inline int xvfbTestMain(int argc, char** argv, const char* marker, const char* screen)
{
    moveToPrivateXServer(argc, argv, marker, screen);
    const bool listing = listsTests(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* {
        return new BareApplication("korvo-xvfb-test");
    };
    std::unique_ptr<juce::JUCEApplicationBase> app(juce::JUCEApplicationBase::createInstance());
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
    }
    return result;
}

} // namespace korvo::test
