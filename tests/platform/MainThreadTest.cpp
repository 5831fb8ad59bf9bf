/*
 * Checks that the manual main-thread queue holds work posted from another thread until drain runs
 * it on the caller's thread in post order, and that drain returns how many items ran.
 */
#include "platform/api/MainThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ManualMainThreadQueue, WorkPostedFromAnotherThreadRunsInOrderWhenDrained)
{
    korvo::ManualMainThreadQueue queue;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;

    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            queue.post([&, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
                if (i == 2) // work posted while draining runs in the same drain
                    queue.post([&] { order.push_back(99); });
            });
    });
    worker.join(); // the poster returned without anything having run
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.pending(), 3u);

    // Four, not three: the item posted while i == 2 ran joins the same drain and runs after it.
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 99}));
    for (const auto& id : ranOn)
        EXPECT_EQ(id, mainId);
    EXPECT_EQ(queue.drain(), 0u);
}
