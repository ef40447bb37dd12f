/*
 * Checks what reported events leave behind: lines of JSON appended to a file by DesktopAnalytics,
 * and a list in memory kept by RecordingAnalytics. The file tests report through the service, read
 * the file back and compare each line from its "event" key on, because the time stamp before it
 * differs from run to run. Some read while the service is still alive, so a line has to be in the
 * file by the time Report returns. A report that cannot be written throws nothing; it shows only
 * in the captured log.
 */
#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/ServiceJson.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using engine::services::DesktopAnalytics;
using engine::services::NamedValues;
using engine::services::testing::RecordingAnalytics;

// Splits at line ends. A final line end adds no empty entry, so the count equals the number of
// events as long as each line is terminated and line breaks inside values are escaped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DesktopAnalytics, AppendsOneJsonLinePerEventWithParametersInTheOrderGiven) {
    services_test::TempDir dir;
    const auto file = dir / std::string(DesktopAnalytics::kFileName);
    // The earlier line ends with a line break, as a finished run leaves it. It is lost if the file
    // is truncated on opening, which the count of five (one old, four new) would show.
    services_test::WriteBytes(file, "{\"event\":\"earlier_run\"}\n");
    {
        DesktopAnalytics analytics = DesktopAnalytics::InFolder(dir.Path());
        analytics.Report("game_level_finish",
                         NamedValues{{"level", 3}, {"time", 41.1f}, {"stars", 2}, {"killed", 7}});
        analytics.Report("game_open_shop");
        analytics.Report("review_send", {{"stars", 5}});
        // The last value is the bool that empty() returns, not an empty set, hence `true` in the
        // expected text. The keys are out of alphabetical order to show that nothing sorts them.
        analytics.Report("mixed", {{"zeta", "text with \"quotes\"\n"}, {"alpha", true}, {"empty", NamedValues{}.empty()}});
    }
    const auto lines = Lines(services_test::ReadBytes(file));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "{\"event\":\"earlier_run\"}") << "earlier lines stay";

    const std::regex stamp(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z",)");
    EXPECT_TRUE(std::regex_search(lines[1], stamp)) << lines[1];
    // The float 41.1f must appear as 41.1. Widened to a double before printing it would read
    // 41.099998474121094.
    EXPECT_EQ(lines[1].substr(lines[1].find("\"event\"")),
              R"("event":"game_level_finish","parameters":{"level":3,"time":41.1,"stars":2,"killed":7}})");
    EXPECT_EQ(lines[2].substr(lines[2].find("\"event\"")), R"("event":"game_open_shop"})");
    EXPECT_EQ(lines[3].substr(lines[3].find("\"event\"")), R"("event":"review_send","parameters":{"stars":5}})");
    const auto mixed = nlohmann::ordered_json::parse(lines[4]);
    EXPECT_EQ(mixed["parameters"].dump(), R"({"zeta":"text with \"quotes\"\n","alpha":true,"empty":true})");
}

// The line is composed value by value; each must read as the whole document would dump.
TEST(DesktopAnalytics, LinesReadAsTheWholeDocumentDumpedAndASecondReportAllocatesNothing) {
    using engine::services::ToJson;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each case takes a spot where text composed by hand could part from the library's: the digits
    // of floats, values JSON has no number for, the limits of integers, escapes, broken UTF-8,
    // repeated keys, and quotes in names.
    const struct {
        const char* event;
        NamedValues parameters;
    } cases[] = {
        {"numbers", {{"a", 0.1f}, {"b", 41.1f}, {"c", 3.0f}, {"d", -0.0f}, {"e", 1e20f}, {"f", 1e-7f}, {"g", 123456.789f}}},
        {"not_finite", {{"nan", nan}, {"inf", inf}, {"minus_inf", -inf}}},
        {"integers", {{"min", std::numeric_limits<std::int32_t>::min()}, {"max", std::numeric_limits<std::int32_t>::max()}, {"zero", 0}}},
        {"text", {{"escaped", "tab\t nul\x01 \"q\" back\\slash \x7f"}, {"cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8"}, {"broken", "a\xff\xfe b\xc3"}}},
        {"kinds", {{"yes", true}, {"no", false}, {"none", nullptr}, {"empty", ""}}},
        {"repeated", {{"x", 1}, {"y", 2}, {"x", 3}, {"z", 4}, {"y", 5}}},
        {"no_parameters", {}},
        {"name \"quoted\"\n", {{"key \"q\"", 1}}},
    };
    services_test::TempDir dir;
    DesktopAnalytics analytics = DesktopAnalytics::InFolder(dir.Path());
    for (const auto& c : cases) analytics.Report(c.event, c.parameters);
    const auto lines = Lines(services_test::ReadBytes(dir / std::string(DesktopAnalytics::kFileName)));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        nlohmann::ordered_json whole{{"event", cases[i].event}};
        // The key is expected even for the empty set: passing no values differs from calling
        // Report with the name alone, which leaves "parameters" out.
        whole["parameters"] = ToJson(cases[i].parameters);
        // The indent of -1 keeps the dump on one line, the `false` leaves Cyrillic as UTF-8
        // instead of escaping it, and `replace` puts U+FFFD for broken bytes where the default
        // would throw. The opening brace is cut off because in the file the time stamp stands
        // between it and "event".
        const std::string expected = whole.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).substr(1);
        EXPECT_EQ(lines[i].substr(lines[i].find("\"event\"")), expected) << cases[i].event;
    }

    // Without an installed counter the difference below would be 0 whatever Report did.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    const NamedValues keys{{"level", 12}, {"time", 33.25f}};
    // The first report may allocate; only those after it are held to zero. The values are built
    // before the count is taken, so their own allocations stay out of it.
    analytics.Report("ad_get_random_weapon", keys);
    const std::uint64_t before = engine::AllocationCounter::ThisThread();
    analytics.Report("ad_get_random_weapon", keys);
    analytics.Report("game_open_shop");
    EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 0u) << "events reported in play go to the heap";
}

TEST(DesktopAnalytics, AnUnwritableFileDropsTheEventWithALogLineAndNoException) {
    engine::LogCapture log;
    DesktopAnalytics analytics("/nonexistent-folder/events.jsonl");
    EXPECT_NO_THROW(analytics.Report("game_open_shop"));
    EXPECT_TRUE(log.Contains("event 'game_open_shop' dropped"));
}

// A FIFO (or any other non-regular file) at the events file's name must not hold up the game:
// opening it would wait for a reader forever.
TEST(DesktopAnalytics, ANonRegularFileIsRefusedWithoutWaiting) {
    services_test::TempDir dir;
    const auto file = dir / std::string(DesktopAnalytics::kFileName);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    engine::LogCapture log;
    DesktopAnalytics analytics(file);
    ::alarm(20);  // a blocking open ends the test here
    analytics.Report("game_level_finish");
    ::alarm(0);
    EXPECT_TRUE(log.Contains("not a regular file")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("event 'game_level_finish' dropped"));
}

TEST(DesktopAnalytics, EachLineWrittenIsHandedOnAsInTheFileAndADroppedOneIsNot) {
    services_test::TempDir dir;
    std::vector<std::string> handed;
    {
        // The view is copied into a string at once, so the test does not rely on the line's
        // storage after the call. The line comes without its line break, or it would not equal
        // what Lines returns.
        DesktopAnalytics analytics(dir / std::string(DesktopAnalytics::kFileName),
                                   [&](std::string_view line) { handed.emplace_back(line); });
        analytics.Report("game_open_shop");
        analytics.Report("review_send", {{"stars", 5}});
    }
    EXPECT_EQ(handed, Lines(services_test::ReadBytes(dir / std::string(DesktopAnalytics::kFileName))));

    engine::LogCapture log;
    DesktopAnalytics nowhere("/nonexistent-folder/events.jsonl", [&](std::string_view line) { handed.emplace_back(line); });
    nowhere.Report("game_open_shop");
    EXPECT_EQ(handed.size(), 2u) << "a dropped event is not shown as written";
}

TEST(RecordingAnalytics, KeepsEventsInOrderAndTellsWhetherParametersCameWithThem) {
    RecordingAnalytics analytics;
    analytics.Report("a");
    analytics.Report("b", {{"level", 1}});
    // An empty set given explicitly still counts as parameters, unlike the first report of "a".
    // Last must return this later one, which is how the flag tells the two apart.
    analytics.Report("a", {});
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(analytics.Count("a"), 2u);
    ASSERT_NE(analytics.Last("a"), nullptr);
    EXPECT_TRUE(analytics.Last("a")->hasParameters);
    EXPECT_FALSE(analytics.Events()[0].hasParameters);
    EXPECT_EQ(analytics.Last("b")->parameters, (NamedValues{{"level", 1}}));
    EXPECT_EQ(analytics.Last("missing"), nullptr);
}

}  // namespace
