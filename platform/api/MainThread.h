// Hand-over of work to the main thread without waiting for it: the poster returns at once,
// the main thread runs the work later, in posting order.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace korvo {

class MainThreadQueue
{
public:
    virtual ~MainThreadQueue() = default;
    // Safe from any thread; never blocks on the main thread.
    virtual void post(std::function<void()> work) = 0;
};

// The test double: work waits until the test drains it on its own thread.
class ManualMainThreadQueue : public MainThreadQueue
{
public:
    void post(std::function<void()> work) override;
    // Runs everything posted so far, and what that posts in turn; returns how many ran.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
};

// The process-wide queue; until the application installs its own, a ManualMainThreadQueue.
MainThreadQueue& mainThread();
void setMainThread(MainThreadQueue* queue);

} // namespace korvo
