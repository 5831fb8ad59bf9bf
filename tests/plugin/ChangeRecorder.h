// Test helper: a JUCE message thread for the test and a listener that records the code
// each delivered change message carries.
#pragma once

#include "plugin/processor/ParamterNotify.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace korvo::plg::test {

class ChangeRecorder : public juce::ChangeListener
{
public:
    explicit ChangeRecorder(ParamterNotify& n) : notify(n) { notify.addChangeListener(this); }
    ~ChangeRecorder() override { notify.removeChangeListener(this); }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        codes.push_back(notify.getChangeType());
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    // Delivers a pending message now, as the message loop would.
    void deliver() { notify.dispatchPendingMessages(); }

    ParamterNotify& notify;
    std::vector<int> codes;
    bool allOnMessageThread = true;
};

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

} // namespace korvo::plg::test
