#pragma once
// Numbers typed by a person or read from a file the game did not write itself (command-line
// values, a recording's header): the whole text is one plain decimal number within the range
// asked for, or it is refused with a reason fit for a message ("expected a whole number from 1
// to 1000000, got '1.9'"). Whole numbers are an optional '-' and digits: no '+', spaces, base
// prefixes, fractions or exponents, and nothing that does not fit (no wrapping, no clamping).
// Real numbers may have a fraction and an exponent; NaN and infinities are refused.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class NumberText {
public:
    // Each returns "" when `text` is a number within [min, max] and sets `out`; otherwise the
    // reason, leaving `out` as it was.
    static std::string Whole(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out);
    static std::string Whole(std::string_view text, int min, int max, int& out);
    static std::string Unsigned(std::string_view text, std::uint64_t max, std::uint64_t& out);
    static std::string Real(std::string_view text, double min, double max, double& out);
    // As Real, for a value kept as a float; `min` above 0 refuses 0 and what rounds to it.
    static std::string Real(std::string_view text, float min, float max, float& out);
};

}  // namespace engine
