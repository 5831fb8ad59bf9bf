// Test helper: a JUCE message thread for the test and a listener that records the code
// each delivered change message carries.
#pragma once

#include "plugin/processor/ParamterNotify.h"
#include "tests/support/MessageLoop.h"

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

using korvo::test::runMessageLoopUntil;

} // namespace korvo::plg::test
