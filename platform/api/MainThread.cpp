/*
 * Work is kept in a mutex-guarded deque: post appends from any thread, and drain runs the work on
 * the caller's thread. mainThread() returns the installed queue, or a fallback
 * ManualMainThreadQueue when none is installed.
 */
#include "platform/api/MainThread.h"

#include <atomic>

namespace korvo {

void ManualMainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.push_back(std::move(work));
}

std::size_t ManualMainThreadQueue::drain()
{
    std::size_t ran = 0;
    // The lock is released before each item runs, so work may post more, and the loop then picks
    // it up. Posting A, where A posts B, makes drain return 2.
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_work.empty())
                return ran;
            next = std::move(m_work.front());
            m_work.pop_front();
        }
        // An empty function is counted but not called.
        if (next)
            next();
        ++ran;
    }
}

std::size_t ManualMainThreadQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_work.size();
}

namespace {
ManualMainThreadQueue& fallbackQueue()
{
    static ManualMainThreadQueue queue;
    return queue;
}
std::atomic<MainThreadQueue*> gMainThread{nullptr};
} // namespace

MainThreadQueue& mainThread()
{
    MainThreadQueue* q = gMainThread.load(std::memory_order_acquire);
    return q ? *q : fallbackQueue();
}

void setMainThread(MainThreadQueue* queue)
{
    gMainThread.store(queue, std::memory_order_release);
}

} // namespace korvo
