// Test helper: turning the JUCE message loop of this (the message) thread while waiting.
#pragma once

#include <juce_events/juce_events.h>

namespace korvo::test {

// Runs the message loop of this (the message) thread until `done` holds or time runs out.
template <typename Pred> bool runMessageLoopUntil(Pred done, int timeoutMs = 5000)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        mm->runDispatchLoopUntil(5);
    }
    return true;
}

} // namespace korvo::test
