// The command line: every value is the whole of its text and within its range, a refusal names
// the option, and every refusal is the usage error 2 (CLI11's own codes, 105 and up, are not the
// game's).
#include "app/footfall/Options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the command-line parser on made-up argument lists and checks its three outcomes. An empty
// code means the arguments were accepted and the game may start; a code of 2 is a refusal and 0 is
// a finished request for help. Parse builds the argument array and captures what the parser
// prints, so the tests can look for the option's name in the error text.
struct Parsed {
    std::optional<int> code;
    footfall::Options options;
    std::string message;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "footfall");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change from here until
    // ParseOptions has returned.
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    // Both streams are captured to keep the test log readable, but only the error stream is kept
    // as the message.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.code = footfall::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options);
    p.message = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return p;
}

TEST(Options, BadValuesAndOptionsAreUsageErrorsThatNameTheOption) {
    // Each row has one thing wrong with it: the --bot-limit rows pass --bot as well, so that the
    // value alone is refused. 18446744073709551616 is 2^64, one more than a 64-bit seed can hold.
    const struct {
        std::vector<std::string> args;
        const char* named;
    } refused[] = {
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--bot", "--bot-limit", "nan"}, "--bot-limit"},
        {{"--bot", "--bot-limit", "inf"}, "--bot-limit"},
        {{"--bot", "--bot-limit", "0"}, "--bot-limit"},
        {{"--level", "1.9"}, "--level"},
        {{"--level", "99999999999"}, "--level"},
        {{"--level", "true"}, "--level"},
        {{"--level", "0"}, "--level"},
        {{"--frames", "0x10"}, "--frames"},
        {{"--frames", "1e3"}, "--frames"},
        {{"--window", "99999999999x720"}, "--window"},
        {{"--window", "720x1280junk"}, "--window"},
        {{"--ads", "sometimes"}, "--ads"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--record", "play.rec"}, "--record"},       // needs --bot
        {{"--scene", "0_Menu", "--level", "2"}, "--level"},  // excluded
        {{"--frames"}, "--frames"},                   // no value
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed p = Parse(c.args);
        // Must come before the dereference below, which is undefined on an empty optional.
        ASSERT_TRUE(p.code.has_value());
        EXPECT_EQ(*p.code, 2) << p.message;
        EXPECT_NE(p.message.find(c.named), std::string::npos) << p.message;
    }
}

TEST(Options, ValuesAtTheEdgesOfTheirRangesAreTakenAsWritten) {
    const Parsed p = Parse({"--seed", "18446744073709551615", "--bot", "--bot-limit", "0.5", "--level", "010", "--frames",
                            "100000000", "--window", "64X16384"});
    ASSERT_FALSE(p.code.has_value()) << p.message;
    EXPECT_EQ(p.options.seed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(p.options.botLimit, 0.5f);
    // Read as octal, 010 would give 8.
    EXPECT_EQ(p.options.level, 10) << "decimal, not octal";
    EXPECT_EQ(p.options.frames, 100000000);
    EXPECT_EQ(p.options.windowWidth, 64);
    EXPECT_EQ(p.options.windowHeight, 16384);
    EXPECT_EQ(Parse({"--seed", "0"}).options.seed, 0u);
}

TEST(Options, HelpEndsTheRunWithoutAnError) {
    const Parsed p = Parse({"--help"});
    // A caller has to ask whether there is a code, not whether it is nonzero, or help would go on
    // to start the game.
    ASSERT_TRUE(p.code.has_value());
    EXPECT_EQ(*p.code, 0);
}

}  // namespace
