#pragma once
// Float text in the C locale's plain notation, written into the caller's buffer (nothing is
// allocated), the same on every standard library: the float forms of std::to_chars and
// std::from_chars are not in all of those the game is built with.
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// The fewest significant digits that read back as value, in scientific form "d[.ddd]e±XX" (the
// closest such text to value), as std::to_chars(..., std::chars_format::scientific) writes it.
// value must be finite; returns the characters written, 0 when they do not fit.
std::size_t WriteShortestScientific(float value, char* out, std::size_t size);

// Fixed notation, correctly rounded to decimals digits after the point (0 to 100). Returns the
// characters written, 0 when they do not fit.
std::size_t WriteFixed(float value, int decimals, char* out, std::size_t size);

// A whole text of an optional '-', digits with at most one '.', and an optional exponent
// ("e-3"), read as the nearest float; nullopt for any other text and for a value beyond float's
// range (an overflow, or a non-zero number that would read as zero).
std::optional<float> ReadFloat(std::string_view text);
// The same for a double.
std::optional<double> ReadDouble(std::string_view text);

}  // namespace engine
