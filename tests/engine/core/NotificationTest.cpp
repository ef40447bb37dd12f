/*
 * Tests a multicast callback list by having listeners append to one shared journal, so that who
 * ran, and in what order, can be compared as text. Handlers are chosen as template arguments and
 * told apart by target pointer, and a listener's hook can change the list or throw in the middle
 * of a raise. The last test swaps the journal for plain counters and watches heap allocations on
 * the calling thread.
 */
#include "engine/core/AllocationCounter.h"
#include "engine/core/Notification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Notification;
using engine::Subscription;
using ::testing::ElementsAre;

namespace {

struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    // Runs after the journal entry is written, so a listener that throws or edits the list has
    // already left its mark. An empty function is skipped.
    std::function<void()> during;
    void Hear(int v) {
        journal->push_back(name + std::to_string(v));
        if (during) during();
    }
    void Other(int) { journal->push_back(name + "-other"); }
};

}  // namespace

TEST(Notification, RaiseWalksTheListAsItStoodWhenTheRaiseBegan) {
    std::vector<std::string> j;
    Notification<int> n;
    Listener a{"A", &j}, b{"B", &j}, c{"C", &j}, d{"D", &j};
    n.Add<&Listener::Hear>(&a);
    n.Add<&Listener::Hear>(&b);
    n.Add<&Listener::Hear>(&c);
    a.during = [&] { n.Add<&Listener::Hear>(&d); };
    b.during = [&] { n.Remove<&Listener::Hear>(&c); };
    n.Raise(1);
    EXPECT_THAT(j, ElementsAre("A1", "B1", "C1"));  // C removed mid-raise still runs, D added does not
    j.clear();
    // Without this the second raise would add D once more and try to remove C again.
    a.during = b.during = nullptr;
    n.Raise(2);
    EXPECT_THAT(j, ElementsAre("A2", "B2", "D2"));
}

TEST(Notification, DuplicatesRunTwiceAndRemovalTakesTheLastMatchOnTargetAndFunction) {
    std::vector<std::string> j;
    Notification<int> n;
    Listener a{"A", &j}, b{"B", &j};
    n.Raise(0);  // empty raise: nothing
    n.Add<&Listener::Hear>(&a);
    n.Add<&Listener::Other>(&a);
    n.Add<&Listener::Hear>(&b);
    n.Add<&Listener::Hear>(&a);
    n.Raise(1);
    EXPECT_THAT(j, ElementsAre("A1", "A-other", "B1", "A1"));
    j.clear();
    // The handler sits at positions 0 and 3. Taking the last match leaves the one in front of
    // Other, hence "A2" before "A-other"; taking the first would reverse them.
    n.Remove<&Listener::Hear>(&a);
    n.Remove<&Listener::Hear>(&b);
    n.Remove<&Listener::Hear>(&b);  // unknown: nothing
    n.Raise(2);
    EXPECT_THAT(j, ElementsAre("A2", "A-other"));
}

TEST(Notification, SubscriptionUnsubscribesOnDestructionAndFreeFunctionsWork) {
    // Static storage lets the lambda below use it without a capture, and only a captureless lambda
    // converts to a function pointer with unary plus.
    static int freeCalls = 0;
    std::vector<std::string> j;
    Notification<int> n;
    Listener a{"A", &j};
    {
        Subscription s = Subscription::Make<&Listener::Hear>(n, &a);
        n.Raise(1);
        EXPECT_EQ(n.Count(), 1u);
    }
    n.Raise(2);
    EXPECT_THAT(j, ElementsAre("A1"));
    auto fn = +[](int v) { freeCalls += v; };
    n.Add(fn);
    n.Raise(5);
    n.Remove(fn);
    n.Raise(5);
    EXPECT_EQ(freeCalls, 5);
}

TEST(Notification, ExceptionStopsTheRestAndPropagates) {
    std::vector<std::string> j;
    Notification<int> n;
    Listener a{"A", &j}, b{"B", &j};
    a.during = [] { throw std::runtime_error("stop"); };
    n.Add<&Listener::Hear>(&a);
    n.Add<&Listener::Hear>(&b);
    EXPECT_THROW(n.Raise(1), std::runtime_error);
    EXPECT_THAT(j, ElementsAre("A1"));
}

TEST(Notification, SubscribingAndLeavingOutsideARaiseReuseTheListOnceItHasRoom) {
    struct Counter {
        int n = 0;
        void On(int) { ++n; }
    } a, b;
    Notification<int> n;
    // Two is the most handlers the loop holds at once. Reserving before the start count is read
    // keeps this allocation out of the measurement.
    n.Reserve(2);
    int raised = 0;
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    for (int i = 0; i < 20; ++i) {
        n.Add<&Counter::On>(&a);
        Subscription s = Subscription::Make<&Counter::On>(n, &b);
        n.Raise(i);
        ++raised;
        n.Remove<&Counter::On>(&a);
    }  // and s leaves with each round
    // Taken before the checks, so nothing they allocate is counted.
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(a.n, raised);
    EXPECT_EQ(b.n, raised);
    EXPECT_TRUE(n.Empty());
}
