/*
 * Pins down the small helpers of Utility.h at their edges: conversion between stored integers and
 * booleans, rounding to a number of decimals, drawing a random element, and running an action over
 * a sequence. The cases are independent and share no state.
 */
#include "game/core/Utility.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <list>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

namespace game::core {
namespace {

TEST(UtilityStoreBooleans, PositiveIsTrue) {
    // Both ends of the int range are included because only the sign may decide, whatever the size
    // of the number.
    const struct {
        int stored;
        bool read;
    } cases[] = {{2, true}, {1, true}, {INT_MAX, true}, {0, false}, {-1, false}, {INT_MIN, false}};
    for (const auto& c : cases) EXPECT_EQ(ToBool(c.stored), c.read) << c.stored;
    EXPECT_EQ(ToInt(true), 1);
    EXPECT_EQ(ToInt(false), 0);
}

TEST(UtilityAroundDecimal, RoundsHalvesToEven) {
    const struct {
        float value;
        int count;
        float expected;
    } cases[] = {
        {36.25f, 1, 36.2f},  // 362.5 → 362
        {36.75f, 1, 36.8f},  // 367.5 → 368
        {-36.25f, 1, -36.2f},
        {36.24f, 1, 36.2f},
        {36.26f, 1, 36.3f},
        {2.5f, 0, 2.0f},
        {3.5f, 0, 4.0f},
        {0.125f, 2, 0.12f},
        {0.375f, 2, 0.38f},
        {123.456f, 2, 123.46f},
        {1.005f, 2, 1.0f},  // 1.005 is 1.00499999 in float
        {7.0f, 3, 7.0f},
    };
    // Compares exactly, so the result must be the very float that the literal gives. A tie goes to
    // the even neighbour: 0.125 becomes 12.5, then 12, and so 0.12.
    for (const auto& c : cases) EXPECT_EQ(AroundDecimal(c.value, c.count), c.expected) << c.value << ", " << c.count;
    EXPECT_THROW(AroundDecimal(1.5f, -1), std::invalid_argument);
}


TEST(UtilityGetRandom, DrawsFromTheWholeListAndNeverPastIt) {
    const std::vector<std::string> names{"a", "b", "c"};
    engine::Random lowest([] { return std::uint32_t{0}; });
    // The largest value a generator can give must still pick the last element and not an index one
    // past it.
    engine::Random highest([] { return UINT32_MAX; });
    EXPECT_EQ(GetRandom(names, lowest), "a");
    EXPECT_EQ(GetRandom(names, highest), "c");

    std::list<int> linked{10, 20, 30, 40};  // no random access needed
    EXPECT_EQ(GetRandom(linked, highest), 40);
    const std::array<int, 1> single{5};
    EXPECT_EQ(GetRandom(single, highest), 5);

    std::vector<int> values{1, 2, 3};
    GetRandom(values, lowest) = 99;  // a reference to the element itself
    EXPECT_EQ(values.front(), 99);

    // The fixed seed makes each run draw the same numbers. An even spread is 3000 / 3 = 1000 per
    // value, with a standard deviation of about 26, so 150 leaves plenty of room.
    engine::Random seeded(8);
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        const int picked = GetRandom(std::vector<int>{0, 1, 2}, seeded);  // a temporary list gives a copy
        ++seen[static_cast<std::size_t>(picked)];
    }
    for (int count : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(UtilityGetRandom, EmptyListIsAClearError) {
    const std::vector<int> empty;
    try {
        GetRandom(empty);
        // Reached only if the call returns instead of throwing.
        ADD_FAILURE() << "no error for an empty list";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "GetRandom: the list is empty");
    }
}

// Any sequence: one that can be walked only once (read from a stream) is visited once, in order;
// elements of a container are handed over as themselves, so the action can change them.
TEST(UtilityForEach, VisitsAnySequenceOnceInEnumerationOrder) {
    std::istringstream text("3 1 2");
    std::vector<int> visited;
    // The stream can be read just once, so a helper that first walked it to count or copy would
    // find nothing left.
    ForEach(std::views::istream<int>(text), [&](int v) { visited.push_back(v); });
    EXPECT_EQ(visited, (std::vector<int>{3, 1, 2}));

    std::list<int> sequence{3, 1, 2};
    // Takes a reference: if the helper passed copies, the list would stay 3, 1, 2.
    ForEach(sequence, [](int& v) { v *= 10; });
    EXPECT_EQ(sequence, (std::list<int>{30, 10, 20}));
}

}  // namespace
}  // namespace game::core
