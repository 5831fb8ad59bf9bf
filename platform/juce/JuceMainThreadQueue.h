// Hand-over to the main thread through the JUCE message loop.
#pragma once

#include "platform/api/MainThread.h"

namespace korvo {

class JuceMainThreadQueue : public MainThreadQueue
{
public:
    void post(std::function<void()> work) override;
};

} // namespace korvo
