// Linked into every test that runs real servers, windows or programs: a test that cannot go on
// ends within its own time limit, well inside CTest's, with the stacks of its threads (which
// name the wait it is stuck in) instead of being killed silently by CTest.
// KORVO_TEST_TIME_LIMIT sets the limit in seconds.
#include "tests/support/ProcessEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The watch outlives everything (it is never deleted): its thread waits on it until the
// process ends, and a condition variable destroyed under a waiter blocks the exit.
class Watch
{
public:
    Watch()
    {
        const char* text = std::getenv("KORVO_TEST_TIME_LIMIT");
        const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        if (seconds > 0)
            m_limit = std::chrono::seconds(seconds);
        std::thread([this] { watch(); }).detach();
    }

    void start(const ::testing::TestInfo& info)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_armed = true;
        m_changed.notify_all();
    }

    void end()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
        m_changed.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_armed; });
            if (m_changed.wait_until(lock, m_deadline, [&] { return !m_armed; }))
                continue;
            const std::string name = m_name;
            lock.unlock();
            expire(name);
        }
    }

    void expire(const std::string& name) const
    {
        std::fprintf(stderr,
                     "\n%s did not end within its limit of %lld s: it is stuck. The stacks of "
                     "its threads show what it waits for:\n",
                     name.c_str(), static_cast<long long>(m_limit.count()));
        std::fflush(stdout);
        std::fflush(stderr);
        printStacks();
        std::fprintf(stderr, "%s failed: it did not end within %lld s.\n", name.c_str(),
                     static_cast<long long>(m_limit.count()));
        std::fflush(stderr);
        korvo::test::ProcessEnd::runAll();
        std::_Exit(1);
    }

    // gdb attached to this process for at most 60 s; without gdb, the message above stands.
    static void printStacks()
    {
        const std::string pid = std::to_string(::getpid());
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execlp("timeout", "timeout", "-k", "5", "60", "gdb", "-p", pid.c_str(), "-batch",
                     "-nx", "-ex", "thread apply all bt", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child > 0)
            ::waitpid(child, nullptr, 0);
    }

    std::chrono::seconds m_limit{200};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
};

class TestTimeLimit : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& info) override { m_watch->start(info); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_watch->end(); }

    Watch* m_watch = new Watch;
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit);
    return true;
}();

} // namespace
