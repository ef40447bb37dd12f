/*
 * Turns text into a number in two steps: a check of its form, then a conversion and range test.
 * Each function writes its output only after every check has passed, and returns either an empty
 * string or a reason that quotes the input. The int overload goes through the 64-bit one, and both
 * Real overloads read a double first.
 */
#include "engine/core/NumberText.h"

#include "engine/core/FloatChars.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace {

std::string Got(std::string_view text) {
    // A value pasted with a line's worth of junk after it is shown cut short.
    constexpr std::size_t kShown = 40;
    // A text of 41 characters shows its first 40, then three dots.
    return text.size() <= kShown ? fmt::format("'{}'", text) : fmt::format("'{}...'", text.substr(0, kShown));
}

bool Digits(std::string_view text) {
    // Refuses a lone "-", which is empty once the sign is cut off.
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A finite number in plain decimal, the whole text (never "inf" or "nan").
bool Finite(std::string_view text, double& value) {
    const std::optional<double> read = ReadDouble(text);
    if (!read) return false;
    value = *read;
    return true;
}

// Float bounds arrive widened to double; six significant digits print 0.001f as 0.001 rather than
// 0.00100000005.
std::string RealExpected(std::string_view text, double min, double max) {
    return fmt::format("expected a number from {:g} to {:g}, got {}", min, max, Got(text));
}

}  // namespace

std::string NumberText::Whole(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    const std::string expected = fmt::format("expected a whole number from {} to {}, got {}", min, max, Got(text));
    const bool negative = !text.empty() && text.front() == '-';
    // Only one sign is cut off, so "--5" fails here.
    if (!Digits(negative ? text.substr(1) : text)) return expected;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 9223372036854775808 passes the digit check but overflows, which from_chars reports through
    // ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return expected;
    out = value;
    return {};
}

std::string NumberText::Whole(std::string_view text, int min, int max, int& out) {
    std::int64_t value = 0;
    std::string why = Whole(text, std::int64_t{min}, std::int64_t{max}, value);
    // The value already lies within two int bounds, so the cast loses nothing.
    if (why.empty()) out = static_cast<int>(value);
    return why;
}

std::string NumberText::Unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out) {
    const std::string expected = fmt::format("expected a whole number from 0 to {}, got {}", max, Got(text));
    if (!Digits(text)) return expected;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return expected;
    out = value;
    return {};
}

std::string NumberText::Real(std::string_view text, double min, double max, double& out) {
    double value = 0.0;
    // Plain comparisons are enough because NaN never gets past Finite.
    if (!Finite(text, value) || value < min || value > max) return RealExpected(text, min, max);
    out = value;
    return {};
}

std::string NumberText::Real(std::string_view text, float min, float max, float& out) {
    double value = 0.0;
    // Checked before the cast, since converting a double beyond float's range is undefined.
    if (!Finite(text, value) || std::abs(value) > std::numeric_limits<float>::max()) return RealExpected(text, min, max);
    // Compared as the float it becomes, so "0.001" meets a floor of 0.001f.
    const float narrowed = static_cast<float>(value);
    // With min above 0, "1e-60" is a valid double but narrows to 0 and is refused here.
    if (narrowed < min || narrowed > max) return RealExpected(text, min, max);
    out = narrowed;
    return {};
}

}  // namespace engine
