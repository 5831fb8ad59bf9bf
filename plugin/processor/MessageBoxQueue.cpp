/*
 * A FIFO of warning boxes shown one at a time: push shows a box only when none is on screen, and
 * each dismissal pops the front and shows the next. alerts presents each box as an asynchronous
 * JUCE alert.
 */
#include "plugin/processor/MessageBoxQueue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg {

void MessageBoxQueue::push(const juce::String& title, const juce::String& text)
{
    if (size() >= kCapacity)
        return;
    mQueue.push_back({title, text});
    // A size of 1 means nothing was showing; otherwise the box on screen, once closed, leads to
    // this one.
    if (size() == 1)
        showFront();
}

void MessageBoxQueue::showFront()
{
    mPresenter(mQueue.front(), [this] {
        // Popped only after dismissal, so the front stays the box on screen while it is open.
        mQueue.pop_front();
        if (!mQueue.empty())
            showFront();
    });
}

MessageBoxQueue& MessageBoxQueue::alerts()
{
    static MessageBoxQueue queue([](const Message& m, std::function<void()> closed) {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::WarningIcon)
                                         .withTitle(m.title)
                                         .withMessage(m.text)
                                         .withButton(juce::translate("OK")),
                                     [closed](int) { closed(); });
    });
    return queue;
}

} // namespace korvo::plg
