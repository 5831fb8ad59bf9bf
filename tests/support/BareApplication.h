// A JUCE application instance that does nothing of its own, for programs that open windows
// without running as an application (test and benchmark mains): created before the display
// opens, it lets JUCE install its X error handlers.
#pragma once

#include <juce_events/juce_events.h>

namespace korvo::test {

class BareApplication : public juce::JUCEApplicationBase
{
public:
    explicit BareApplication(juce::String name) : m_name(std::move(name)) {}
    const juce::String getApplicationName() override { return m_name; }
    const juce::String getApplicationVersion() override { return "0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

private:
    juce::String m_name;
};

} // namespace korvo::test
