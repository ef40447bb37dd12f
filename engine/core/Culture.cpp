/*
 * Formats and parses floats and local date-times by the rules of a few built-in cultures, and
 * holds the one current for the whole process. The constructor splits a date pattern into tokens;
 * FormatDateTime writes them and ParseDateTime reads them in the same order, so one pattern drives
 * both directions. Parsing must use up the whole text and returns nullopt when it doesn't fit,
 * while an unknown culture name or a bad pattern throws. The free functions at the end forward to
 * the current culture.
 */
#include "engine/core/Culture.h"

#include "engine/core/FloatChars.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// ParseDateTime steps over either marker by a fixed 2 characters, so both must stay that long.
constexpr std::string_view kAm = "AM";
constexpr std::string_view kPm = "PM";

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Pads with zeros on the left and never cuts: 5 at two digits gives "05", 12 at one digit gives
// "12".
void AppendNumber(std::string& out, int value, int minDigits) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// A function-local static is set up at first use, so the current culture can be read even while
// other static objects are being initialised.
std::atomic<const Culture*>& CurrentSlot() {
    static std::atomic<const Culture*> current{&Culture::EnUS()};
    return current;
}

}  // namespace

// --- LocalDateTime ---------------------------------------------------------------------------

LocalDateTime LocalDateTime::Now() { return FromTimePoint(std::chrono::system_clock::now()); }

LocalDateTime LocalDateTime::FromTimePoint(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounds down, not towards zero, so the remainder is never negative: 0.25 s before the epoch
    // becomes second -1 plus 750,000,000 ns.
    const auto whole = floor<seconds>(time);
    const std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(whole));
    std::tm local{};
    // Fills a buffer of the caller's own, unlike localtime, whose shared result another thread
    // could overwrite.
    localtime_r(&t, &local);
    LocalDateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
    result.nanosecond = static_cast<int>(duration_cast<nanoseconds>(time - whole).count());
    return result;
}

// Doesn't check the fields: mktime carries values out of range onward, so 32 January becomes 1
// February. Call IsValid first where that matters.
std::chrono::system_clock::time_point LocalDateTime::ToTimePoint() const {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // let the time zone rules decide
    const std::time_t t = std::mktime(&local);
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::system_clock::from_time_t(t) + std::chrono::nanoseconds(nanosecond));
}

bool LocalDateTime::IsValid() const {
    // The month is tested before DaysInMonth is called, and the short-circuit keeps a bad month
    // away from its table.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && nanosecond >= 0 &&
           nanosecond <= 999'999'999;
}

// Measures real time, not the difference on the clock face: from 01:30 to 03:30 across a one-hour
// spring change gives 3600, not 7200. The result is negative when `to` is the earlier.
double ElapsedSeconds(const LocalDateTime& from, const LocalDateTime& to) {
    return std::chrono::duration<double>(to.ToTimePoint() - from.ToTimePoint()).count();
}

// --- Culture registry ------------------------------------------------------------------------

const Culture& Culture::EnUS() {
    // Built at first use and kept at one address, which the pointers in All and CurrentSlot rely
    // on.
    static const Culture culture("en-US", '.', "M/d/yyyy h:mm:ss tt");
    return culture;
}

const Culture& Culture::DeDE() {
    static const Culture culture("de-DE", ',', "dd.MM.yyyy HH:mm:ss");
    return culture;
}

const Culture& Culture::RuRU() {
    static const Culture culture("ru-RU", ',', "dd.MM.yyyy H:mm:ss");
    return culture;
}

std::span<const Culture* const> Culture::All() {
    static const std::array<const Culture*, 3> all{&EnUS(), &DeDE(), &RuRU()};
    return all;
}

// The match is exact, case included: "en-us" finds nothing.
const Culture* Culture::Find(std::string_view name) {
    for (const Culture* culture : All())
        if (culture->Name() == name) return culture;
    return nullptr;
}

const Culture& Culture::Current() { return *CurrentSlot().load(std::memory_order_acquire); }

// Stores only the address, so the culture must outlive its time as the current one. The release
// store pairs with the acquire load in Current, so a reader on another thread sees a fully built
// object.
void Culture::SetCurrent(const Culture& culture) { CurrentSlot().store(&culture, std::memory_order_release); }

void Culture::SetCurrent(std::string_view name) {
    const Culture* culture = Find(name);
    // Throws before anything is stored, so the previous culture stays current.
    if (culture == nullptr) {
        std::string known;
        for (const Culture* c : All()) known += (known.empty() ? "" : ", ") + c->Name();
        throw std::invalid_argument("unknown culture \"" + std::string(name) + "\" (known: " + known + ")");
    }
    SetCurrent(*culture);
}

Culture::Culture(std::string name, char decimalSeparator, std::string pattern)
    : _name(std::move(name)), _decimalSeparator(decimalSeparator), _pattern(std::move(pattern)) {
    // The patterns are our own constants; anything unexpected in them is a programming error.
    std::size_t i = 0;
    // Each run of one repeated character becomes a token: "dd.MM.yyyy" gives Day 2, ".", Month 2,
    // ".", Year 4.
    while (i < _pattern.size()) {
        const char c = _pattern[i];
        std::size_t run = 1;
        while (i + run < _pattern.size() && _pattern[i + run] == c) ++run;
        // The width is the least number of digits when writing, and sets how many are accepted
        // when reading.
        const int width = static_cast<int>(run);
        auto check = [&](bool ok) {
            if (!ok) throw std::logic_error("culture " + _name + ": bad date pattern \"" + _pattern + "\"");
        };
        switch (c) {
            case 'd': check(run <= 2); _tokens.push_back({Field::Day, width, {}}); break;
            case 'M': check(run <= 2); _tokens.push_back({Field::Month, width, {}}); break;
            case 'y': check(run == 4); _tokens.push_back({Field::Year, width, {}}); break;
            case 'h': check(run <= 2); _tokens.push_back({Field::Hour12, width, {}}); break;
            case 'H': check(run <= 2); _tokens.push_back({Field::Hour24, width, {}}); break;
            case 'm': check(run == 2); _tokens.push_back({Field::Minute, width, {}}); break;
            case 's': check(run == 2); _tokens.push_back({Field::Second, width, {}}); break;
            case 't': check(run == 2); _tokens.push_back({Field::AmPm, width, {}}); break;
            default:
                // Punctuation and spaces are literals, but a letter or digit without a case above
                // is refused. The cast is needed because isalnum is undefined for negative char
                // values.
                check(!std::isalnum(static_cast<unsigned char>(c)));
                _tokens.push_back({Field::Literal, 0, std::string(run, c)});
                break;
        }
        i += run;
    }
}

// --- Floats ----------------------------------------------------------------------------------

std::string Culture::FormatFloat(float value) const {
    // These values have no digits or exponent, so they must leave before the text is taken apart.
    // ParseFloat accepts the same spellings.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    std::string out;
    // Tests the sign bit because negative zero isn't less than zero; it comes out as "-0".
    if (std::signbit(value)) out += '-';
    // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
    char buffer[32];
    const std::string_view text(buffer, WriteShortestScientific(std::fabs(value), buffer, sizeof buffer));
    const std::size_t e = text.find('e');
    // Splits the text into bare digits and a power of ten: 1234.5 arrives as 1.2345e+03 and
    // becomes "12345" with exponent 3.
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // Starts two past the 'e' to skip the sign, which is applied afterwards.
    for (std::size_t i = e + 2; i < text.size(); ++i) exponent = exponent * 10 + (text[i] - '0');
    if (text[e + 1] == '-') exponent = -exponent;
    const int count = static_cast<int>(digits.size());

    // From 0.0001 up to, but not including, 10,000,000 the number is written out in full; outside
    // that it takes the E form.
    if (exponent >= -4 && exponent < 7) {
        if (exponent >= 0) {
            // No fraction is left, so zeros fill up to the units: 1200 is "12" with exponent 3 and
            // gets two.
            if (count <= exponent + 1) {
                out += digits;
                out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
            } else {
                // The point falls after exponent + 1 digits: "12345" with exponent 3 becomes
                // 1234.5, or 1234,5 in de-DE.
                out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
                out += _decimalSeparator;
                out.append(digits, static_cast<std::size_t>(exponent + 1));
            }
        } else {
            out += '0';
            out += _decimalSeparator;
            // 0.00125 is "125" with exponent -3, so two zeros stand between the separator and the
            // digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (count > 1) {
        out += _decimalSeparator;
        out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    // The exponent has at least two digits: ten million is written "1E+07".
    AppendNumber(out, std::abs(exponent), 2);
    return out;
}

std::optional<float> Culture::ParseFloat(std::string_view text) const {
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();

    // Validate the culture's grammar here and hand ReadFloat a plain C-locale number.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    // Copies a run of digits, possibly empty, and returns its length so the caller can tell
    // whether one was there.
    auto copyDigits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++];
        return i - start;
    };
    std::size_t mantissaDigits = copyDigits();
    // Only this culture's separator is taken. In de-DE "1.5" stops at the point and fails the
    // check for leftover text.
    if (i < text.size() && text[i] == _decimalSeparator) {
        plain += '.';
        ++i;
        mantissaDigits += copyDigits();
    }
    // Digits on one side of the separator are enough, so ".5" and "5." both pass in en-US, but a
    // lone separator or sign doesn't.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (copyDigits() == 0) return std::nullopt;
    }
    // Refuses anything left over, including trailing spaces and group separators.
    if (i != text.size()) return std::nullopt;

    return ReadFloat(plain);
}

// --- Dates -----------------------------------------------------------------------------------

std::string Culture::FormatDateTime(const LocalDateTime& value) const {
    // Writes the fields as they are, without checking them. No token carries nanoseconds, so a
    // fraction of a second is lost in the text.
    std::string out;
    for (const Token& token : _tokens) {
        switch (token.field) {
            case Field::Literal: out += token.literal; break;
            case Field::Day: AppendNumber(out, value.day, token.width); break;
            case Field::Month: AppendNumber(out, value.month, token.width); break;
            case Field::Year: AppendNumber(out, value.year, token.width); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1; the AM/PM token tells them apart.
            case Field::Hour12: AppendNumber(out, value.hour % 12 == 0 ? 12 : value.hour % 12, token.width); break;
            case Field::Hour24: AppendNumber(out, value.hour, token.width); break;
            case Field::Minute: AppendNumber(out, value.minute, token.width); break;
            case Field::Second: AppendNumber(out, value.second, token.width); break;
            case Field::AmPm: out += value.hour < 12 ? kAm : kPm; break;
        }
    }
    return out;
}

std::optional<LocalDateTime> Culture::ParseDateTime(std::string_view text) const {
    std::size_t i = 0;
    auto readNumber = [&](int width, int& out) {
        // Width 1 takes one or two digits, a larger width exactly that many: "M" reads both 3 and
        // 12, "MM" needs "03". The constructor limits widths to 4, so the value can't overflow.
        const std::size_t minDigits = width == 1 ? 1 : static_cast<std::size_t>(width);
        const std::size_t maxDigits = width == 1 ? 2 : static_cast<std::size_t>(width);
        std::size_t n = 0;
        int value = 0;
        while (n < maxDigits && i + n < text.size() && IsDigit(text[i + n])) value = value * 10 + (text[i + n++] - '0');
        if (n < minDigits) return false;
        i += n;
        out = value;
        return true;
    };

    LocalDateTime result;
    // The 12-hour value waits here because its AM/PM marker is a separate token; -1 means the
    // pattern has no such hour.
    int hour12 = -1;
    std::optional<bool> pm;
    for (const Token& token : _tokens) {
        bool ok = true;
        switch (token.field) {
            case Field::Literal:
                // The position advances only over text that matched, so it never passes the end
                // and substr can't throw.
                ok = text.substr(i).starts_with(token.literal);
                i += ok ? token.literal.size() : 0;
                break;
            case Field::Day: ok = readNumber(token.width, result.day); break;
            case Field::Month: ok = readNumber(token.width, result.month); break;
            case Field::Year: ok = readNumber(token.width, result.year); break;
            case Field::Hour12: ok = readNumber(token.width, hour12); break;
            case Field::Hour24: ok = readNumber(token.width, result.hour); break;
            case Field::Minute: ok = readNumber(token.width, result.minute); break;
            case Field::Second: ok = readNumber(token.width, result.second); break;
            case Field::AmPm:
                // The markers must be in capitals, whatever the current culture.
                if (text.substr(i).starts_with(kAm)) pm = false;
                else if (text.substr(i).starts_with(kPm)) pm = true;
                else ok = false;
                i += ok ? 2 : 0;
                break;
        }
        if (!ok) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    if (hour12 != -1) {
        if (hour12 < 1 || hour12 > 12 || !pm) return std::nullopt;
        // 12 counts as 0 before the half-day is added: 12 AM gives 0, 12 PM gives 12 and 3 PM
        // gives 15.
        result.hour = hour12 % 12 + (*pm ? 12 : 0);
    }
    // The digit counts alone would let through 31.02 or hour 24, so the finished date is checked
    // as a whole.
    if (!result.IsValid()) return std::nullopt;
    return result;
}

// --- Current-culture shorthands --------------------------------------------------------------

std::string FormatFloat(float value) { return Culture::Current().FormatFloat(value); }
// Each shorthand looks up the current culture anew. If SetCurrent runs between a format and a
// parse, the two may use different separators, so a caller that needs them to match should hold
// one Culture and use its methods.
std::optional<float> ParseFloat(std::string_view text) { return Culture::Current().ParseFloat(text); }
std::string FormatDateTime(const LocalDateTime& value) { return Culture::Current().FormatDateTime(value); }
std::optional<LocalDateTime> ParseDateTime(std::string_view text) { return Culture::Current().ParseDateTime(text); }

}  // namespace engine
