/*
 * Runs JACK client closes on detached threads and counts them in one process-wide Closes record.
 * closeWithin raises the count, starts the close and waits up to its limit on the shared condition
 * variable for its own done flag; the close thread lowers the count and notifies when it ends.
 * readyToOpen waits on the same variable until the count is zero.
 */
#include "platform/midi/JackRelease.h"

#include "platform/api/SystemLog.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace korvo::jack {

namespace {

struct Closes
{
    std::mutex mutex;
    std::condition_variable changed;
    int underWay = 0;
};

// Never destroyed: a close left blocked may end while the process ends.
Closes& closes()
{
    static Closes* c = new Closes;
    return *c;
}

} // namespace

bool closeWithin(std::function<void()> close, std::chrono::milliseconds limit)
{
    Closes& c = closes();
    // Shared with the close thread, which may still set it after this call has returned on a
    // timeout.
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        ++c.underWay;
    }
    // Captures c by reference, which stays valid because the record is never destroyed.
    std::thread([close = std::move(close), done, &c] {
        close();
        std::lock_guard<std::mutex> lock(c.mutex);
        *done = true;
        --c.underWay;
        c.changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(c.mutex);
    if (c.changed.wait_for(lock, limit, [&] { return *done; }))
        return true;
    lock.unlock();
    systemLog().write("JACK: a client did not close within " + std::to_string(limit.count()) +
                      " ms; JACK stays off until it has\n");
    return false;
}

bool readyToOpen(std::chrono::milliseconds limit)
{
    Closes& c = closes();
    std::unique_lock<std::mutex> lock(c.mutex);
    if (c.changed.wait_for(lock, limit, [&] { return c.underWay == 0; }))
        return true;
    lock.unlock();
    systemLog().write("JACK: a client is still closing; no JACK client is opened meanwhile\n");
    return false;
}

int closesUnderWay()
{
    std::lock_guard<std::mutex> lock(closes().mutex);
    return closes().underWay;
}

} // namespace korvo::jack
