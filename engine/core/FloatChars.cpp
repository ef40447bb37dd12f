#include "engine/core/FloatChars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

// printf's conversions are correctly rounded in glibc and in the web build's C library alike,
// and the game never changes the C locale, so their text is the same everywhere.
std::size_t WriteShortestScientific(float value, char* out, std::size_t size) {
    char text[32];
    int length = 0;
    // Nine significant digits always read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (length <= 0 || static_cast<std::size_t>(length) > size) return 0;
    for (int i = 0; i < length; ++i) out[i] = text[i];
    return static_cast<std::size_t>(length);
}

std::size_t WriteFixed(float value, int decimals, char* out, std::size_t size) {
    if (decimals < 0 || decimals > 100) return 0;
    const int length = std::snprintf(out, size, "%.*f", decimals, static_cast<double>(value));
    return length > 0 && static_cast<std::size_t>(length) < size ? static_cast<std::size_t>(length) : 0;
}

namespace {

template <typename Real>
std::optional<Real> ReadReal(std::string_view text, Real (*parse)(const char*, char**)) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    bool nonZero = false;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    // strtof and strtod read a terminated string: short texts from the stack, long ones copied.
    char small[64];
    std::string large;
    const char* terminated = small;
    if (text.size() < sizeof small) {
        text.copy(small, text.size());
        small[text.size()] = '\0';
    } else {
        large.assign(text);
        terminated = large.c_str();
    }
    const Real value = parse(terminated, nullptr);
    if (std::isinf(value) || (value == 0 && nonZero)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> ReadFloat(std::string_view text) { return ReadReal<float>(text, &std::strtof); }

std::optional<double> ReadDouble(std::string_view text) { return ReadReal<double>(text, &std::strtod); }

}  // namespace engine
