#include "platform/juce/JuceMainThreadQueue.h"

#include <juce_events/juce_events.h>

namespace korvo {

void JuceMainThreadQueue::post(std::function<void()> work)
{
    // Posting never waits; work posted after the loop has quit is dropped.
    juce::MessageManager::callAsync(std::move(work));
}

} // namespace korvo
