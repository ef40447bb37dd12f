#pragma once
// Culture-dependent text: numbers and dates written and read the way a device set to a given
// language would. The game stores dates as text in the current culture and writes floats into
// log lines and labels, so the same value can read back as nothing after a culture change.
//
// Known cultures: "en-US" (the default current culture), "de-DE" and "ru-RU".
//
// Floats use the general format: the shortest digits that read back as the same float. With
// the value written d.ddd × 10^e, e in [-4, 7) gives fixed notation, anything else "d.dddE+XX"
// with at least two exponent digits. en-US: 0.5 → "0.5", 1 → "1", 1234567 → "1234567", 1e7 → "1E+07",
// 0.0001 → "0.0001", 0.00001 → "1E-05", -0.0 → "-0", NaN → "NaN", ∞ → "Infinity".
// de-DE / ru-RU use a comma: "0,5". No group separators are written or accepted.
//
// Dates use the general pattern (short date, a space, long time), whole seconds only:
//   en-US "M/d/yyyy h:mm:ss tt"  12/22/2026 10:38:31 PM
//   de-DE "dd.MM.yyyy HH:mm:ss"  22.12.2026 22:38:31
//   ru-RU "dd.MM.yyyy H:mm:ss"   22.12.2026 22:38:31   (single-digit hour: 9:05:03)
//
// Parsing is strict: the whole text must match the culture's form (no surrounding spaces, no
// other separator, fields in range), otherwise the result is empty. Dates: single-letter
// fields take 1 or 2 digits, doubled letters exactly 2, the year exactly 4; AM/PM as written.
// Floats: optional sign, digits with at most one culture separator, optional exponent; values
// beyond float range (overflow, or underflow past the smallest denormal) are refused.
//
// The current culture is process-wide and meant to be set at start-up from a setting.
#include <chrono>
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A wall-clock date and time in the device's local time zone.
struct LocalDateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..days in the month
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int nanosecond = 0;  // fraction of the second; text forms drop it

    static LocalDateTime Now();
    static LocalDateTime FromTimePoint(std::chrono::system_clock::time_point time);
    // Local wall time back to a clock instant (an hour skipped by daylight saving is
    // resolved the way the C library's mktime does).
    std::chrono::system_clock::time_point ToTimePoint() const;

    // Every field within its range, the day within its month (leap years included).
    bool IsValid() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// Seconds from `from` to `to`, with fraction, as elapsed on the clock.
double ElapsedSeconds(const LocalDateTime& from, const LocalDateTime& to);

class Culture {
public:
    static const Culture& EnUS();
    static const Culture& DeDE();
    static const Culture& RuRU();

    // nullptr when the name is unknown. Names are matched exactly ("en-US").
    static const Culture* Find(std::string_view name);
    static std::span<const Culture* const> All();

    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    // Throws std::invalid_argument naming the unknown culture and the known ones; the current
    // culture stays as it was.
    static void SetCurrent(std::string_view name);

    const std::string& Name() const { return _name; }
    char DecimalSeparator() const { return _decimalSeparator; }
    const std::string& DateTimePattern() const { return _pattern; }

    std::string FormatFloat(float value) const;
    std::optional<float> ParseFloat(std::string_view text) const;

    // Whole seconds; the fraction is dropped. The value must be IsValid().
    std::string FormatDateTime(const LocalDateTime& value) const;
    std::optional<LocalDateTime> ParseDateTime(std::string_view text) const;

    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

private:
    enum class Field { Literal, Day, Month, Year, Hour12, Hour24, Minute, Second, AmPm };
    struct Token {
        Field field;
        int width;            // digits: 1 = one or two, 2 = exactly two, 4 = exactly four
        std::string literal;  // for Literal
    };

    Culture(std::string name, char decimalSeparator, std::string pattern);

    std::string _name;
    char _decimalSeparator;
    std::string _pattern;
    std::vector<Token> _tokens;
};

// Shorthands in the current culture.
std::string FormatFloat(float value);
std::optional<float> ParseFloat(std::string_view text);
std::string FormatDateTime(const LocalDateTime& value);
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace engine
