/*
 * Tests turning floats and dates into text and back for the en-US, de-DE and ru-RU cultures. Table
 * tests pin the exact text, round trips check that nothing is lost beyond what the format leaves
 * out, and lists of malformed input check that parsing yields an empty optional instead of a
 * guess. The free formatting and parsing functions follow a process-wide current culture, which
 * the fixture restores after each test.
 */
#include "engine/core/Culture.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace engine {

// Readable failure messages for dates.
void PrintTo(const LocalDateTime& v, std::ostream* os) {
    *os << v.year << '-' << v.month << '-' << v.day << ' ' << v.hour << ':' << v.minute << ':' << v.second << '+'
        << v.nanosecond << "ns";
}

namespace {

// Every test leaves the process-wide culture as it found it.
class CultureTest : public ::testing::Test {
protected:
    void TearDown() override { Culture::SetCurrent(_saved); }

private:
    // Bound when the fixture is constructed, before the test body can switch cultures. It refers
    // to the culture object itself, so a later switch does not alter what is restored.
    const Culture& _saved = Culture::Current();
};

const Culture& En() { return Culture::EnUS(); }
const Culture& De() { return Culture::DeDE(); }
const Culture& Ru() { return Culture::RuRU(); }

TEST_F(CultureTest, FloatGeneralFormat) {
    // One column serves both German and Russian, which differ from English here only in the
    // decimal separator. Plain digits are used up to 1234567 and down to 0.0001; from 1e7 upwards
    // and at 0.00001 the exponent form takes over, with a sign and at least two digits. The
    // smallest denormal prints as 1E-45 because that one digit is enough to read the same float
    // back.
    const struct {
        float value;
        const char* en;
        const char* comma;
    } cases[] = {
        {0.5f, "0.5", "0,5"},
        {1.0f, "1", "1"},
        {-2.25f, "-2.25", "-2,25"},
        {0.1f, "0.1", "0,1"},  // shortest digits, not 0.100000001
        {1.1f, "1.1", "1,1"},
        {123.456f, "123.456", "123,456"},
        {100.0f, "100", "100"},
        {1234567.0f, "1234567", "1234567"},
        {1e7f, "1E+07", "1E+07"},
        {12345678.0f, "1.2345678E+07", "1,2345678E+07"},
        {1e10f, "1E+10", "1E+10"},
        {0.0001f, "0.0001", "0,0001"},
        {0.00012f, "0.00012", "0,00012"},
        {0.00001f, "1E-05", "1E-05"},
        {-1.5e-7f, "-1.5E-07", "-1,5E-07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38", "3,4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45", "1E-45"},
        {0.0f, "0", "0"},
        {-0.0f, "-0", "-0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(En().FormatFloat(c.value), c.en);
        EXPECT_EQ(De().FormatFloat(c.value), c.comma);
        EXPECT_EQ(Ru().FormatFloat(c.value), c.comma);
    }
}

TEST_F(CultureTest, FloatTextReadsBackAsTheSameFloat) {
    // The fixed seed makes a failing value come up again on the next run.
    Random random(11);
    for (const Culture* culture : Culture::All()) {
        for (int i = 0; i < 20000; ++i) {
            // Reinterpreting raw bits reaches denormals, infinities and every size of exponent,
            // which drawing from an ordinary numeric range would hardly touch.
            const float value = std::bit_cast<float>(random.NextRaw());
            // The text "NaN" cannot carry the sign and payload bits, so a bitwise comparison would
            // fail. NaN is checked on its own after the loops.
            if (std::isnan(value)) continue;
            const std::string text = culture->FormatFloat(value);
            const std::optional<float> back = culture->ParseFloat(text);
            ASSERT_TRUE(back.has_value()) << culture->Name() << " " << text;
            // Bits are compared because 0 == -0 holds for floats and would hide a lost sign.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value))
                << culture->Name() << " " << text;
        }
    }
    EXPECT_TRUE(std::isnan(*En().ParseFloat("NaN")));
}

TEST_F(CultureTest, FloatParsingIsStrict) {
    // Text with a separator parses only in the culture that uses it, while text without one reads
    // the same everywhere. The whole string must match, so blanks, trailing letters and an
    // unfinished exponent are refused. A number too large or too small for a float is refused too,
    // not turned into infinity or zero, although the word "Infinity" is accepted.
    const struct {
        const char* text;
        std::optional<float> en;
        std::optional<float> comma;
    } cases[] = {
        {"0.5", 0.5f, std::nullopt},
        {"0,5", std::nullopt, 0.5f},
        {"-2", -2.0f, -2.0f},
        {"+1", 1.0f, 1.0f},
        {".5", 0.5f, std::nullopt},
        {"5.", 5.0f, std::nullopt},
        {"1E+10", 1e10f, 1e10f},
        {"2.5e-3", 2.5e-3f, std::nullopt},
        {"Infinity", std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
        {"", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1x", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, 1.0f},  // in a comma culture "1,000" is one, not a thousand
        {"1,000.5", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt},  // beyond float range
        {"1e-50", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Comparing optionals covers both outcomes: an empty expectation matches only a refusal,
        // never a parsed zero.
        EXPECT_EQ(En().ParseFloat(c.text), c.en) << '"' << c.text << '"';
        EXPECT_EQ(De().ParseFloat(c.text), c.comma) << '"' << c.text << '"';
        EXPECT_EQ(Ru().ParseFloat(c.text), c.comma) << '"' << c.text << '"';
    }
}

TEST_F(CultureTest, DateGeneralPattern) {
    // The rows cover midnight and noon, both written as 12 in the English clock, and a year below
    // 1000, which is padded to four digits. German pads the hour and Russian does not, so seven
    // past midnight is 00:07:09 in one and 0:07:09 in the other.
    const struct {
        LocalDateTime value;
        const char* en;
        const char* de;
        const char* ru;
    } cases[] = {
        {{2026, 12, 22, 22, 38, 31}, "12/22/2026 10:38:31 PM", "22.12.2026 22:38:31", "22.12.2026 22:38:31"},
        {{2026, 1, 5, 0, 7, 9}, "1/5/2026 12:07:09 AM", "05.01.2026 00:07:09", "05.01.2026 0:07:09"},
        {{2026, 1, 5, 12, 0, 0}, "1/5/2026 12:00:00 PM", "05.01.2026 12:00:00", "05.01.2026 12:00:00"},
        {{2026, 1, 5, 11, 59, 59}, "1/5/2026 11:59:59 AM", "05.01.2026 11:59:59", "05.01.2026 11:59:59"},
        {{987, 3, 4, 13, 5, 6}, "3/4/0987 1:05:06 PM", "04.03.0987 13:05:06", "04.03.0987 13:05:06"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(En().FormatDateTime(c.value), c.en);
        EXPECT_EQ(De().FormatDateTime(c.value), c.de);
        EXPECT_EQ(Ru().FormatDateTime(c.value), c.ru);
        // Each expected text is also parsed back, so the writer and the reader are held to the
        // same pattern.
        EXPECT_EQ(En().ParseDateTime(c.en), c.value) << c.en;
        EXPECT_EQ(De().ParseDateTime(c.de), c.value) << c.de;
        EXPECT_EQ(Ru().ParseDateTime(c.ru), c.value) << c.ru;
    }
}

TEST_F(CultureTest, DateRoundTripKeepsWholeSecondsOnly) {
    LocalDateTime value{2024, 2, 29, 23, 59, 58};
    // Just short of the next second: rounding would print 59, while the expected result keeps 58
    // and simply drops the fraction.
    value.nanosecond = 999'000'000;
    LocalDateTime whole = value;
    whole.nanosecond = 0;
    for (const Culture* culture : Culture::All()) {
        EXPECT_EQ(culture->ParseDateTime(culture->FormatDateTime(value)), whole) << culture->Name();
        const LocalDateTime now = LocalDateTime::Now();
        const std::optional<LocalDateTime> back = culture->ParseDateTime(culture->FormatDateTime(now));
        ASSERT_TRUE(back.has_value()) << culture->Name();
        EXPECT_EQ(back->second, now.second);
        EXPECT_EQ(back->nanosecond, 0);
        // What is missing after the round trip is the dropped fraction of a second, so the gap
        // from the parsed time to the original lies from 0 up to but not including 1.
        EXPECT_LT(ElapsedSeconds(*back, now), 1.0);
        EXPECT_GE(ElapsedSeconds(*back, now), 0.0);
    }
}

TEST_F(CultureTest, DateFromAnotherCultureReadsAsNoDate) {
    const LocalDateTime evening{2026, 12, 22, 22, 38, 31};
    // The one-digit hour matters: Russian writes "9:07:03" and German "09:07:03", which is what
    // the last two checks depend on.
    const LocalDateTime morning{2026, 1, 5, 9, 7, 3};
    EXPECT_EQ(Ru().ParseDateTime(En().FormatDateTime(evening)), std::nullopt);
    EXPECT_EQ(De().ParseDateTime(En().FormatDateTime(evening)), std::nullopt);
    EXPECT_EQ(En().ParseDateTime(Ru().FormatDateTime(evening)), std::nullopt);
    EXPECT_EQ(En().ParseDateTime(De().FormatDateTime(morning)), std::nullopt);
    // ru-RU writes a one-digit hour that de-DE's two-digit hour refuses...
    EXPECT_EQ(De().ParseDateTime(Ru().FormatDateTime(morning)), std::nullopt);
    // ...while de-DE's text happens to be valid ru-RU.
    EXPECT_EQ(Ru().ParseDateTime(De().FormatDateTime(morning)), morning);
}

TEST_F(CultureTest, MalformedDatesReadAsNoDate) {
    const char* enBad[] = {
        "",
        "garbage",
        "12/22/2026",
        "12/22/2026 10:38:31",      // no AM/PM
        "12/22/2026 10:38:31 pm",   // designator case
        "12/22/2026  10:38:31 PM",  // two spaces
        " 12/22/2026 10:38:31 PM",
        "12/22/2026 10:38:31 PM ",
        "12/22/26 10:38:31 PM",     // two-digit year
        "012/22/2026 10:38:31 PM",  // three-digit month
        "12/22/2026 10:8:31 PM",    // minutes need two digits
        "13/22/2026 10:38:31 PM",   // month out of range
        "2/30/2024 10:38:31 PM",    // no such day
        "2/29/2025 10:38:31 PM",    // not a leap year
        "12/22/2026 13:38:31 PM",   // 12-hour clock
        "12/22/2026 0:38:31 AM",
        "12/22/2026 10:60:31 PM",
        "12/22/2026 10:38:60 PM",
        "12/22/2026 10:38:31.5 PM",  // no fractions
        "12-22-2026 10:38:31 PM",
    };
    // No culture may repair its input: a wrong digit count, an impossible date or a stray blank
    // gives an empty result, not a nearby date.
    for (const char* text : enBad) EXPECT_EQ(En().ParseDateTime(text), std::nullopt) << '"' << text << '"';
    // The counterpart to the refused 2/29/2025: the day limit depends on the year, and 2024 is a
    // leap year.
    EXPECT_TRUE(En().ParseDateTime("2/29/2024 10:38:31 PM").has_value());
    EXPECT_TRUE(En().ParseDateTime("02/09/2024 10:38:31 PM").has_value());  // a leading zero is still one field

    // Hours end at 23, the day needs two digits even though the hour may have one, and April has
    // no 31st.
    const char* ruBad[] = {"", "22.12.2026", "22.12.2026 24:00:00", "2.12.2026 22:38:31", "22.12.2026 22:38:31 PM",
                           "31.04.2026 10:00:00", "22,12,2026 22:38:31"};
    for (const char* text : ruBad) EXPECT_EQ(Ru().ParseDateTime(text), std::nullopt) << '"' << text << '"';
}

TEST_F(CultureTest, CurrentCultureIsSelectableByName) {
    // Holds only while other tests put the culture back, which is why they share the fixture.
    EXPECT_EQ(Culture::Current().Name(), "en-US");  // the default
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    const LocalDateTime value{2026, 12, 22, 22, 38, 31};
    // Written under en-US on purpose, to be read again after the switch.
    const std::string enText = FormatDateTime(value);

    Culture::SetCurrent("ru-RU");
    // Compares addresses: selecting by name yields the same shared object as the named accessor.
    EXPECT_EQ(&Culture::Current(), &Ru());
    EXPECT_EQ(FormatFloat(1.5f), "1,5");
    EXPECT_EQ(ParseFloat("1,5"), 1.5f);
    EXPECT_EQ(FormatDateTime(value), "22.12.2026 22:38:31");
    EXPECT_EQ(ParseDateTime(enText), std::nullopt);  // stored before the language changed

    try {
        Culture::SetCurrent("xx-XX");
        ADD_FAILURE() << "an unknown culture was accepted";
    } catch (const std::invalid_argument& e) {
        // The message must quote the rejected name and mention a name that would have worked.
        EXPECT_NE(std::string(e.what()).find("\"xx-XX\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("en-US"), std::string::npos) << e.what();
    }
    // A failed switch leaves the previous culture in force.
    EXPECT_EQ(&Culture::Current(), &Ru());
    EXPECT_EQ(Culture::Find("de-DE"), &De());
    // Names are matched with case. Find reports an unknown name with null, where SetCurrent
    // throws.
    EXPECT_EQ(Culture::Find("en-us"), nullptr);
}

TEST(LocalDateTimeTest, ConvertsToAndFromClockTime) {
    LocalDateTime value{2025, 7, 15, 12, 30, 45};
    // The quarter second shows that the conversion to clock time and back keeps fractions, unlike
    // the text formats.
    value.nanosecond = 250'000'000;
    EXPECT_EQ(LocalDateTime::FromTimePoint(value.ToTimePoint()), value);
    LocalDateTime later = value;
    later.minute = 32;
    later.second = 15;
    later.nanosecond = 750'000'000;
    // From 30:45.25 to 32:15.75 is 90.5 seconds. The result is the second argument minus the
    // first, so swapping them turns it negative.
    EXPECT_DOUBLE_EQ(ElapsedSeconds(value, later), 90.5);
    EXPECT_DOUBLE_EQ(ElapsedSeconds(later, value), -90.5);
    // Across midnight and a month end.
    EXPECT_DOUBLE_EQ(ElapsedSeconds({2025, 1, 31, 23, 59, 0}, {2025, 2, 1, 0, 1, 0}), 120.0);
    EXPECT_TRUE(LocalDateTime::Now().IsValid());
    // The day falls from 31 to 1 while the month rises, so the order holds only if the month is
    // compared before the day.
    EXPECT_TRUE((LocalDateTime{2025, 1, 31, 23, 59, 0} < LocalDateTime{2025, 2, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
