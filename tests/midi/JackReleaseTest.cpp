// Closing JACK clients without waiting for good: a close that blocks (the JACK library's lock
// left held) costs its caller a bounded wait, and no client is opened until it has ended.
#include "platform/api/SystemLog.h"
#include "platform/midi/JackRelease.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// A close that blocks until released.
struct BlockedClose
{
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return free; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        free = true;
        released.notify_all();
    }
};

struct LogCapture
{
    korvo::CapturingLogSink sink;
    LogCapture() { korvo::setSystemLog(&sink); }
    ~LogCapture() { korvo::setSystemLog(nullptr); }
};

} // namespace

TEST(JackRelease, AClosingThatEndsInTimeLeavesOpensFree)
{
    bool closed = false;
    EXPECT_TRUE(korvo::jack::closeWithin([&] { closed = true; }, 5s));
    EXPECT_TRUE(closed);
    EXPECT_EQ(korvo::jack::closesUnderWay(), 0);
    EXPECT_TRUE(korvo::jack::readyToOpen(0ms));
}

TEST(JackRelease, ABlockedCloseReturnsToItsCallerAndHoldsBackOpensUntilItEnds)
{
    LogCapture log;
    static BlockedClose blocked; // outlives the close's thread whatever happens
    EXPECT_FALSE(korvo::jack::closeWithin([] { blocked.wait(); }, 100ms));
    EXPECT_NE(log.sink.text().find("JACK: a client did not close within 100 ms"),
              std::string::npos)
        << log.sink.text();
    EXPECT_EQ(korvo::jack::closesUnderWay(), 1);
    EXPECT_FALSE(korvo::jack::readyToOpen(50ms));
    EXPECT_NE(log.sink.text().find("no JACK client is opened meanwhile"), std::string::npos);

    blocked.release();
    EXPECT_TRUE(korvo::jack::readyToOpen(10s)) << "the released close did not end";
    EXPECT_EQ(korvo::jack::closesUnderWay(), 0);
}
