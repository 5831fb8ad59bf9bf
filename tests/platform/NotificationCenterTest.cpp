/*
 * Exercises the notification centre. Observers register under a name, with a null sender meaning
 * any sender and a non-null one matching only posts from that object. Delivery follows
 * registration order. Removal works by token or by observer pointer, and the centre keeps working
 * when a callback removes or adds observers while a post is under way.
 */
#include "platform/api/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvo::Notification;
using korvo::NotificationCenter;

TEST(NotificationCenter, DeliversInRegistrationOrderAndFiltersBySender)
{
    NotificationCenter centre;
    std::vector<std::string> calls;
    int senderA = 0, senderB = 0;
    // The observers serve only as distinct addresses for registration and removal; their values
    // never matter.
    const int observer1 = 0, observer2 = 0, observer3 = 0;

    centre.addObserver(&observer1, "ShowInst", nullptr,
                       [&](const Notification&) { calls.push_back("any-1"); });
    centre.addObserver(&observer2, "ShowInst", &senderA,
                       [&](const Notification&) { calls.push_back("A-only"); });
    centre.addObserver(&observer3, "ShowInst", nullptr, [&](const Notification& n) {
        calls.push_back(n.object == &senderB ? "any-3 from B" : "any-3");
    });
    centre.addObserver(&observer1, "PrmUpdate", nullptr,
                       [&](const Notification&) { calls.push_back("prm"); });

    centre.postNotification("ShowInst", &senderA);
    // Observer 2 filters on senderA, so it hears this post but stays silent for the senderB post
    // below.
    EXPECT_EQ(calls, (std::vector<std::string>{"any-1", "A-only", "any-3"}));

    calls.clear();
    centre.postNotification("ShowInst", &senderB);
    EXPECT_EQ(calls, (std::vector<std::string>{"any-1", "any-3 from B"}));

    calls.clear();
    centre.postNotification("Unobserved");
    EXPECT_TRUE(calls.empty());
}

TEST(NotificationCenter, RemovalByTokenAndByObserverAlsoDuringAPost)
{
    NotificationCenter centre;
    std::vector<int> calls;
    const int first = 0, second = 0, third = 0;
    NotificationCenter::Token secondToken = 0;

    // The first observer removes the third while the post is under way.
    centre.addObserver(&first, "LoadPrm", nullptr, [&](const Notification&) {
        calls.push_back(1);
        centre.removeObserver(&third);
    });
    secondToken = centre.addObserver(&second, "LoadPrm", nullptr, [&](const Notification&) {
        calls.push_back(2);
        // Added during a post: heard from the next post on.
        centre.addObserver(&second, "LoadPrm", nullptr,
                           [&](const Notification&) { calls.push_back(4); });
    });
    centre.addObserver(&third, "LoadPrm", nullptr,
                       [&](const Notification&) { calls.push_back(3); });

    centre.postNotification("LoadPrm");
    // Observer 3 was removed by observer 1 before its turn came, and the entry observer 2 added is
    // not heard in this same post, so only 1 and 2 ran.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    centre.removeObserver(secondToken);
    centre.postNotification("LoadPrm");
    // Only observer 2's first registration went by token; the entry it added during the last post
    // stays registered under the same observer and now gives 4.
    EXPECT_EQ(calls, (std::vector<int>{1, 4}));

    calls.clear();
    centre.removeObserver(&first);
    centre.removeObserver(&second);
    centre.postNotification("LoadPrm");
    EXPECT_TRUE(calls.empty());
}

TEST(NotificationCenter, DefaultCentreIsOneInstance)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
