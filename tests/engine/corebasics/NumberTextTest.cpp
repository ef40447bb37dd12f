/*
 * Checks the parsers that turn text into bounded numbers. Each takes the text, its limits and an
 * output reference, and returns an empty string on success or a message naming the range and the
 * text. The tests preload the output with a marker value, so they also see that a refusal writes
 * nothing.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace engine {
namespace {

TEST(NumberText, WholeNumbersAreDecimalDigitsWithinTheRangeAndNothingElse) {
    const struct {
        const char* text;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"7", true, 7},
        {"-3", true, -3},
        {"0", true, 0},
        {"1000000", true, 1000000},
        {"1000001", false, 0},                // above the range
        {"-4", false, 0},                     // below it
        {"99999999999", false, 0},            // does not fit an int: no wrapping
        {"1.9", false, 0},                    // no truncation
        {"1e3", false, 0},
        {"010", true, 10},                    // decimal, never octal
        {"0x10", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"true", false, 0},
        {"99999999999999999999999", false, 0},  // beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 42 lies inside the range but is not the value of any text in the table, so finding it
        // afterwards means nothing was written.
        int out = 42;
        const std::string why = NumberText::Whole(c.text, -3, 1000000, out);
        EXPECT_EQ(why.empty(), c.ok) << why;
        // The narrowing cast loses nothing, since the accepted rows hold values from -3 to
        // 1000000.
        EXPECT_EQ(out, c.ok ? static_cast<int>(c.value) : 42) << "a refused text leaves the value as it was";
        if (!c.ok) {
            EXPECT_EQ(why, "expected a whole number from -3 to 1000000, got '" + std::string(c.text) + "'");
        }
    }
}

TEST(NumberText, UnsignedNumbersTakeTheWholeRangeAndRefuseSignsAndOverflow) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t out = 0;
    EXPECT_EQ(NumberText::Unsigned("18446744073709551615", max, out), "");
    EXPECT_EQ(out, max);
    // The first text is 2^64, which would wrap to 0, and a strtoull-style parse would turn -1 into
    // the maximum. Both results would pass a range check, so the refusal must come from the
    // parsing itself. -0 is refused for its sign although its value is in range.
    for (const char* bad : {"18446744073709551616", "-1", "-0", "+1", "1.0", ""}) {
        SCOPED_TRACE(bad);
        out = 5;
        EXPECT_EQ(NumberText::Unsigned(bad, max, out), "expected a whole number from 0 to 18446744073709551615, got '" + std::string(bad) + "'");
        EXPECT_EQ(out, 5u);
    }
    // Here the number fits the type easily and only the caller's limit of 10 refuses it.
    EXPECT_NE(NumberText::Unsigned("11", 10, out), "");
}

TEST(NumberText, RealNumbersAreFiniteAndWithinTheRange) {
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"12.5", true, 12.5f}, {"600", true, 600.0f}, {".5", true, 0.5f}, {"1e2", true, 100.0f},
        {"nan", false, 0},     {"NaN", false, 0},     {"inf", false, 0},  {"-inf", false, 0},
        {"infinity", false, 0}, {"1e40", false, 0},   // beyond a float, and beyond the range
        {"0", false, 0},       {"-1", false, 0},      {"1e-9", false, 0},  // below the range's floor
        {"86401", false, 0},   {"0x10", false, 0},    {"+1", false, 0},   {"1s", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float out = 7.0f;
        // NaN needs care with limits: it compares false with both of them, so a test for "below
        // the minimum or above the maximum" alone would let it through.
        const std::string why = NumberText::Real(c.text, 0.001f, 86400.0f, out);
        EXPECT_EQ(why.empty(), c.ok) << why;
        // Exact comparison works because 12.5, 600, 0.5 and 100 all have exact float
        // representations.
        EXPECT_EQ(out, c.ok ? c.value : 7.0f);
        if (!c.ok) {
            EXPECT_EQ(why, "expected a number from 0.001 to 86400, got '" + std::string(c.text) + "'");
        }
    }
}

}  // namespace
}  // namespace engine
