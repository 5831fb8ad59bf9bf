// A window manager on the test's private X server, for tests whose windows must behave as on
// a desktop: openbox is started on $DISPLAY and stopped again when the object goes.
#pragma once

#include "tests/support/XWindows.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korvo::test {

class OpenboxSession
{
public:
    // Waits (with the message loop turning) until openbox manages the screen; running() is
    // false when it did not start.
    explicit OpenboxSession(XWindows& x)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // A ceiling in time, far beyond a loaded machine's start of openbox.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (m_pid > 0 && !x.hasWindowManager() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        m_running = m_pid > 0 && x.hasWindowManager();
    }
    ~OpenboxSession()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
            if (i == 500)
                ::kill(m_pid, SIGKILL);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
    }
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;

    bool running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

} // namespace korvo::test
