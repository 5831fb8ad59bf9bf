// Warning boxes shown one after another without a modal loop (a plug-in may not run one),
// from one queue shared by every instance in the process. A burst of messages, such as an
// import naming many missing files, shows at most kCapacity boxes; the rest are dropped.
#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

namespace korvo::plg {

class MessageBoxQueue
{
public:
    static constexpr int kCapacity = 16;

    struct Message
    {
        juce::String title;
        juce::String text;
    };
    // Shows one message and calls closed once the user has dismissed it.
    using Presenter = std::function<void(const Message&, std::function<void()> closed)>;

    explicit MessageBoxQueue(Presenter presenter) : mPresenter(std::move(presenter)) {}

    // Queues a box (the one on screen counts); shows it at once when none is showing.
    // Message thread only.
    void push(const juce::String& title, const juce::String& text);
    int size() const { return int(mQueue.size()); }

    // The process's queue: asynchronous warning boxes with an OK button.
    static MessageBoxQueue& alerts();

private:
    void showFront();

    Presenter mPresenter;
    std::deque<Message> mQueue; // front: on screen
};

} // namespace korvo::plg
