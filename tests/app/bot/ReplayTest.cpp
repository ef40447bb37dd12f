// Recordings through the real executable: a replay passes through every state of its recording
// on levels of both locations, refuses a recording that does not fit the level or holds values
// out of range, and says where it parts from its recording instead of ending as if it had not.
#include "tests/app/bot/FootfallRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test::Footfall;
using test::Played;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Write(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const auto& line : lines) out << line << "\n";
}

// A spread over both locations, each played on two seeds: recorded side by side, then replayed
// side by side, so the plays also run beside a loaded machine.
TEST(Replay, EveryStateOfSixLevelsOnTwoSeedsComesBack) {
    struct Play {
        int level;
        int seed;
    };
    std::vector<Play> plays;
    for (int level : {3, 5, 17, 32, 45, 58})
        for (int seed : {2, 7}) plays.push_back({level, seed});
    test::TempDir scratch("footfall-replays");
    auto name = [](const Play& p) { return "l" + std::to_string(p.level) + "s" + std::to_string(p.seed); };
    auto all = [&](auto run) {
        std::vector<std::future<Played>> futures;
        for (const Play& p : plays) futures.push_back(std::async(std::launch::async, run, p));
        std::vector<Played> out;
        for (auto& f : futures) out.push_back(f.get());
        return out;
    };
    const std::vector<Played> recorded = all([&](const Play& p) {
        return Footfall("--level " + std::to_string(p.level) + " --bot --seed " + std::to_string(p.seed) + " --record '" +
                            (scratch / (name(p) + ".rec")).string() + "'",
                        scratch / (name(p) + "-a"));
    });
    const std::vector<Played> replayed = all([&](const Play& p) {
        return Footfall("--replay '" + (scratch / (name(p) + ".rec")).string() + "'", scratch / (name(p) + "-b"));
    });
    for (std::size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(plays[i].level) + " seed " + std::to_string(plays[i].seed));
        ASSERT_EQ(recorded[i].code, 0) << recorded[i].log;
        EXPECT_EQ(replayed[i].code, 0) << replayed[i].log;
        ASSERT_GE(recorded[i].Hashes().size(), 10u);
        EXPECT_EQ(replayed[i].Hashes(), recorded[i].Hashes());
        EXPECT_EQ(replayed[i].Report(), recorded[i].Report());
    }
}

// One short recording, edited line by line: each edit is refused before play with a message
// naming the value (exit 2), or, once it changes what the player does, the replay stops at the
// first frame whose state differs from the recording's (exit 1).
TEST(Replay, RefusesWhatDoesNotFitAndSaysWhereItParts) {
    test::TempDir scratch("footfall-replay-edits");
    const fs::path original = scratch / "level1.rec";
    const Played recorded = Footfall("--level 1 --bot --seed 3 --bot-limit 3 --record '" + original.string() + "'", scratch / "a");
    ASSERT_EQ(recorded.code, 0) << recorded.log;
    const std::vector<std::string> lines = Lines(original);
    ASSERT_GE(lines.size(), 200u);
    ASSERT_EQ(lines[0], R"({"recording": 2, "seed": 3, "level": 1, "ads": "watch", "window": [1280, 720]})");
    ASSERT_EQ(lines[1].rfind(R"({"frame": 0, "hash": ")", 0), 0u) << lines[1];
    // The line of game frame 120, and a line that comes well after any start-up tap.
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind("[120, ", 0) != 0) ++at;
    ASSERT_LT(at, lines.size());

    struct Edit {
        const char* what;
        int line;  // -1: add a blank first line
        std::string text;
        int code;
        std::string message;
    };
    const std::vector<Edit> edits = {
        {"a level that is not whole", 0, R"({"recording": 2, "seed": 3, "level": 1.9})", 2, "level: expected a whole number from 1 to 1000000, got '1.9'"},
        {"a level past the range", 0, R"({"recording": 2, "seed": 3, "level": 99999999999})", 2, "level: expected a whole number from 1 to 1000000, got '99999999999'"},
        {"a negative seed", 0, R"({"recording": 2, "seed": -1, "level": 1})", 2, "seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
        {"a seed past 64 bits", 0, R"({"recording": 2, "seed": 18446744073709551616, "level": 1})", 2, "seed: expected a whole number from 0 to 18446744073709551615, got '1.8446744073709552e+19'"},
        {"an unknown format", 0, R"({"recording": 3, "seed": 3, "level": 1})", 2, "recording: expected a whole number from 1 to 2, got '3'"},
        {"a blank first line", -1, "", 2, ":1: not a footfall recording"},
        {"another level", 0, R"({"recording": 2, "seed": 3, "level": 2})", 2, "does not match level 2 with seed 3"},
        {"a walk faster than the stick", static_cast<int>(at), "[120, 5, 0, 0, 0, 0, []]", 2, "frame 120: move x: expected a number from -1 to 1, got '5'"},
        {"a kick that is not a press", static_cast<int>(at), "[120, 0, 0, 0, 0, 2, []]", 2, "frame 120: kick: expected a whole number from 0 to 1, got '2'"},
        {"a touch off any screen", static_cast<int>(at), "[120, 0, 0, 0, 0, 0, [[1, 1e9, 3]]]", 2, "frame 120: touch x: expected a number from -16384 to 16384, got '1000000000.0'"},
        {"an unknown kind of advertisement", 0, R"({"recording": 2, "seed": 3, "level": 1, "ads": "banner"})", 2,
         "ads: expected \"overlay\", \"watch\", \"skip\" or \"none\", got \"banner\""},
        {"a window too small", 0, R"({"recording": 2, "seed": 3, "level": 1, "window": [1280, 7]})", 2,
         "window height: expected a whole number from 64 to 16384, got '7'"},
        {"a damaged hash", 1, R"({"frame": 0, "hash": "xyz"})", 2, "hash \"xyz\": expected 16 hex digits"},
        {"a different walk", static_cast<int>(at), "[120, -1, 0, 3, 0, 0, []]", 1, "parts from its recording at frame 150"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::vector<std::string> edited = lines;
        if (edit.line < 0)
            edited.insert(edited.begin(), "");
        else
            edited[static_cast<std::size_t>(edit.line)] = edit.text;
        const fs::path file = scratch / "edited.rec";
        Write(file, edited);
        const Played replayed = Footfall("--replay '" + file.string() + "'", scratch / "b");
        EXPECT_EQ(replayed.code, edit.code) << replayed.log;
        EXPECT_NE(replayed.log.find(edit.message), std::string::npos) << replayed.log;
    }
}

}  // namespace
