/*
 * Checks the per-type state that a world hands out through RunState<T>(): one instance per world,
 * fresh for each world and still readable while the world's objects are destroyed. The component
 * and the second state write to a list of strings owned by the test, so the order of teardown can
 * be compared after the world is gone.
 */
#include "engine/core/AllocationCounter.h"
#include "engine/core/Notification.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Component;
using test::TestWorld;

namespace {

struct Tally {
    int value = 0;
    engine::Notification<> changed;
};

// A second state of the run, which says when it goes.
struct Journal {
    std::vector<std::string>* lines = nullptr;
    // lines stays null unless a test sets it, and a world's Journal may be destroyed without that,
    // so the pointer is tested first.
    ~Journal() {
        if (lines) lines->push_back("journal gone");
    }
};

// Subscribes to the run's notification while it lives, as game components do.
struct Leaver : Component {
    std::vector<std::string>* lines = nullptr;
    void OnCreate() override { GetWorld().RunState<Tally>().changed.Add<&Leaver::Changed>(this); }
    // Uses lines without a null test, so a test must set it before its world goes.
    void OnDestroy() override {
        GetWorld().RunState<Tally>().changed.Remove<&Leaver::Changed>(this);
        lines->push_back("leaver destroyed, tally " + std::to_string(GetWorld().RunState<Tally>().value));
    }
    void Changed() {}
};

}  // namespace

TEST(RunState, EachWorldStartsFromAFreshStateThatOutlivesItsObjects) {
    std::vector<std::string> lines;
    for (int run = 0; run < 2; ++run) {
        TestWorld w;
        Tally& tally = w.RunState<Tally>();
        EXPECT_EQ(tally.value, 0) << "run " << run;
        EXPECT_TRUE(tally.changed.Empty()) << "run " << run;
        EXPECT_EQ(&w.RunState<Tally>(), &tally) << "one state per world";
        const std::uint64_t before = engine::AllocationCounter::ThisThread();
        w.RunState<Journal>();
        EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 0u) << "made with the world, not on first use";
        // A value other than the initial 0, so "tally 7" in the destroy line proves the hook read
        // this very state.
        tally.value = 7;
        w.RunState<Journal>().lines = &lines;
        // OnCreate has already run when lines is assigned: the count below is 1 with no frame
        // stepped. The hook therefore must not use lines.
        w.CreateObject("leaver")->AddComponent<Leaver>()->lines = &lines;
        EXPECT_EQ(tally.changed.Count(), 1u);
    }
    // The destroy hook still reads the state (and leaves its notification): states go after the objects.
    const std::vector<std::string> once = {"leaver destroyed, tally 7", "journal gone"};
    // Two lines from each of two runs. Fatal, because the iterators at begin() + 2 need them to
    // exist.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), once);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), once);
}

TEST(RunState, AWorldMadeInsideAnotherHasItsOwn) {
    TestWorld outer;
    outer.RunState<Tally>().value = 3;
    {
        TestWorld inner;
        EXPECT_EQ(inner.RunState<Tally>().value, 0);
        // State shared between worlds would make the outer value read 5 at the end instead of 3.
        inner.RunState<Tally>().value = 5;
    }
    EXPECT_EQ(outer.RunState<Tally>().value, 3);
}
