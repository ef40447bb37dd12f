/*
 * Compares the engine's own float writers and reader with the standard library over one shared set
 * of samples. The write test puts each value through both implementations and wants identical
 * characters. The read test writes a value, reads it back and compares the bits, so a fault in the
 * writer shows up there as well. Small hand-made tables then cover buffers that are too short and
 * texts that must be refused.
 */
#include "engine/core/FloatChars.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// The game's texts must not change with the standard library: the native build's std::to_chars
// and std::from_chars are the reference for every bit pattern class (normal, subnormal, extremes).
std::vector<float> Samples() {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the sample really stored is 16777216.
    std::vector<float> values = {0.0f, 0.1f, 1.0f, 1.5f, 123.456f, 1e7f, 12345678.0f, 0.00001f, 9.999999e-5f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 5e-40f, 16777217.0f, 0.3f, 2.5f, 0.125f};
    // A fixed seed keeps the samples the same from run to run, so a failing value can be found
    // again.
    Random random(7);
    while (values.size() < 50000) {
        // Raw bits spread the samples evenly over the exponents, where a uniform range would
        // hardly reach tiny values. The sign is dropped, and infinities and NaNs are discarded
        // below.
        const float v = std::fabs(std::bit_cast<float>(random.NextRaw()));
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

TEST(FloatCharsTest, WritesWhatToCharsWrites) {
    char ours[128];
    char theirs[128];
    for (const float v : Samples()) {
        const std::string_view shortest(ours, WriteShortestScientific(v, ours, sizeof ours));
        // Without a precision argument, to_chars gives the shortest digits that still read back as
        // the same float.
        const auto reference = std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::scientific);
        ASSERT_EQ(shortest, std::string_view(theirs, static_cast<std::size_t>(reference.ptr - theirs))) << v;
        for (const int decimals : {0, 2, 6}) {
            if (v > 1e30f) continue;  // fixed notation of the largest floats needs more room than the game gives it
            const std::string_view fixed(ours, WriteFixed(v, decimals, ours, sizeof ours));
            const auto ref = std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed, decimals);
            ASSERT_EQ(fixed, std::string_view(theirs, static_cast<std::size_t>(ref.ptr - theirs))) << v << " " << decimals;
        }
    }
}

TEST(FloatCharsTest, TooSmallABufferWritesNothing) {
    char out[4];
    EXPECT_EQ(WriteShortestScientific(0.1f, out, sizeof out), 0u);  // "1e-01"
    EXPECT_EQ(WriteFixed(123.5f, 2, out, sizeof out), 0u);          // "123.50"
    EXPECT_EQ(WriteFixed(1.0f, 1, out, sizeof out), 3u);
    EXPECT_EQ(std::string_view(out, 3), "1.0");
}

TEST(FloatCharsTest, ReadsWhatFromCharsReads) {
    char text[64];
    for (const float v : Samples()) {
        const std::string_view written(text, WriteShortestScientific(v, text, sizeof text));
        const std::optional<float> back = ReadFloat(written);
        ASSERT_TRUE(back.has_value()) << written;
        // Comparing bits is stricter than comparing floats, for which 0 and -0 are equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(v)) << written;
    }
    const struct {
        std::string_view text;
        std::optional<float> value;
    } cases[] = {
        {"-2.5", -2.5f},   {".5", 0.5f},        {"5.", 5.0f},       {"1e+10", 1e10f},   {"2.5E-3", 2.5e-3f},
        {"0", 0.0f},       {"0e-999", 0.0f},    {"1e39", {}},       {"1e-50", {}},      {"", {}},
        {"-", {}},         {".", {}},           {"1e", {}},         {"1e+", {}},        {"+1", {}},
        {" 1", {}},        {"1 ", {}},          {"1.2.3", {}},      {"0x10", {}},       {"inf", {}},
        {"nan", {}},       {"1,5", {}},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000001e70", 1e-5f},
    };
    // An empty optional means refused. 1e39 is above the largest float and 1e-50 below the
    // smallest subnormal, yet 0e-999 is plain zero. In the long last text the exponent has to be
    // applied before the range is judged: 1e-75 times 1e70 is 1e-5.
    for (const auto& c : cases) EXPECT_EQ(ReadFloat(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace engine
