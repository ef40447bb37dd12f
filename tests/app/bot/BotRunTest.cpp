// The bot through the real executable: it finishes the shipped levels, says so honestly when it
// dies or runs out of time, and a recording of its play replays to the same states.
#include "engine/store/SqliteStore.h"
#include "tests/app/bot/FootfallRun.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test::Footfall;
using test::Played;

// The game's frame statistics line ("Frames: frame time ...; N heap allocations per frame ...").
std::string FramesLine(const std::string& log) {
    const std::size_t at = log.find("Frames: frame time");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

TEST(BotRun, FinishesEveryShippedLevelOnThreeSeeds) {
    for (int level = 1; level <= 3; ++level) {
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            test::TempDir data("footfall-bot");
            const Played run = Footfall("--level " + std::to_string(level) + " --bot --seed " + std::to_string(seed), data.Path());
            ASSERT_EQ(run.code, 0);
            const nlohmann::json report = run.Report();
            ASSERT_TRUE(report.is_object()) << (run.lines.empty() ? "no output" : run.lines.back());
            EXPECT_EQ(report["level"], level);
            EXPECT_EQ(report["seed"], seed);
            EXPECT_EQ(report["result"], "finished");
            EXPECT_GE(report["stars"].get<int>(), 1);
            EXPECT_GT(report["health"].get<int>(), 0);
            EXPECT_GT(report["time"].get<double>(), 2.0);
            EXPECT_GT(report["kicks"].get<int>() + report["shots"].get<int>(), 0) << "it fought its way through";
        }
    }
}

// One level in ten, through the executable as a player gets it, videos and all: each is finished,
// and once the warm-up is over no frame of the main thread allocates (the window ends before the
// finish's frame, a change of screen), nor does any other thread.
TEST(BotRun, OneLevelInTenIsFinished) {
    const std::regex counts(R"(\(main thread; ([0-9.e+-]+) in other threads; ([0-9]+) frames? allocated)");
    for (int level = 1; level <= 60; level += 10) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed 1");
        test::TempDir data("footfall-bot-sample");
        const Played run = Footfall("--level " + std::to_string(level) + " --bot --seed 1", data.Path());
        ASSERT_EQ(run.code, 0) << run.log;
        const nlohmann::json report = run.Report();
        ASSERT_TRUE(report.is_object()) << (run.lines.empty() ? "no output" : run.lines.back());
        EXPECT_EQ(report["level"], level);
        EXPECT_EQ(report["result"], "finished") << report.dump();

        const std::string frames = FramesLine(run.log);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(frames, m, counts)) << "no allocation counts in the frame statistics:\n" << run.log;
        EXPECT_EQ(std::stod(m[1].str()), 0.0) << "other threads allocated during steady play:\n" << frames;
        EXPECT_EQ(m[2].str(), "0") << "the main thread allocated during steady play:\n" << frames;
    }
}

// Replaces a text in a content file, failing the test when the text is not there.
void Edit(const fs::path& file, const std::string& pattern, const std::string& with) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    const std::string edited = std::regex_replace(text.str(), std::regex(pattern), with);
    ASSERT_NE(edited, text.str()) << file << " no longer holds " << pattern;
    std::ofstream(file) << edited;
}

// A player with one health against level 1's grunt given a blow longer than the kick dies at
// its first blow (the bot keeps out of an ordinary one); a limit of one second of level time
// ends the run before the finish. Neither is reported as a finish.
TEST(BotRun, ReportsDeathAndTimeoutAsTheyAre) {
    test::TempDir scratch("footfall-bot-fragile");
    const fs::path content = scratch / "content";
    fs::copy(test::SourceDir() / "content", content, fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(Edit(content / "templates" / "player.json", R"("health": 3, "maxHeath": 3)", R"("health": 1, "maxHeath": 1)"));
    ASSERT_NO_FATAL_FAILURE(Edit(content / "templates" / "enemies" / "grunt.json", R"("Distance": 1.6)", R"("Distance": 6)"));

    test::TempDir data("footfall-bot-data");
    const Played died = Footfall("--content '" + content.string() + "' --level 1 --bot --seed 1", data.Path());
    ASSERT_EQ(died.code, 0);
    const nlohmann::json report = died.Report();
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["result"], "died");
    EXPECT_EQ(report["health"], 0);
    EXPECT_EQ(report["stars"], 0);

    test::TempDir data2("footfall-bot-data");
    const Played late = Footfall("--level 1 --bot --seed 1 --bot-limit 1", data2.Path());
    ASSERT_EQ(late.code, 0);
    EXPECT_EQ(late.Report()["result"], "timeout");
    EXPECT_GE(late.Report()["time"].get<double>(), 1.0);
}

TEST(BotRun, ARecordingReplaysToTheSameStates) {
    test::TempDir scratch("footfall-replay");
    const fs::path file = scratch / "level2.rec";
    const Played recorded = Footfall("--level 2 --bot --seed 2 --record '" + file.string() + "'", scratch / "a");
    ASSERT_EQ(recorded.code, 0);
    ASSERT_GE(recorded.Hashes().size(), 10u);
    const Played replayed = Footfall("--replay '" + file.string() + "'", scratch / "b");
    ASSERT_EQ(replayed.code, 0);
    EXPECT_EQ(replayed.Hashes(), recorded.Hashes());
    EXPECT_EQ(replayed.Report(), recorded.Report());

    // A damaged recording is refused where it is damaged.
    std::ifstream in(file);
    std::string header, first;
    std::getline(in, header);
    std::getline(in, first);
    std::ofstream(scratch / "bad.rec") << header << "\n" << first << "\n[9, 0, 1]\n";
    const std::string command = std::string(FOOTFALL_EXECUTABLE) + " --headless --data-dir '" + (scratch / "c").string() +
                                "' --replay '" + (scratch / "bad.rec").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string all;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) all += buffer.data();
    EXPECT_NE(pclose(pipe), 0);
    EXPECT_NE(all.find("bad.rec:3:"), std::string::npos) << all;
}

}  // namespace

namespace {

// The player's look options are a person's: the bot plays level 2 seed 3 through the same
// states with each of them set in the store as with none.
TEST(BotRun, PlaysAlikeWhateverTheLookOptions) {
    struct Setting {
        const char* what;
        const char* key;  // as the options keep it in the store
        float value;  // a switch takes 0 or 1
        bool isFloat;
    };
    const std::vector<Setting> settings = {
        {"defaults", nullptr, 0.0f, false},
        {"invert look", "OPTIONS_INVERT_LOOK_ENABLED", 1.0f, false},
        {"mouse look off", "OPTIONS_MOUSE_LOOK_ENABLED", 0.0f, false},
        {"left-handed", "OPTIONS_LEFT_HANDED_ENABLED", 1.0f, false},
        {"slow look", "OPTIONS_CAMERA_SENSITIVITY_ENABLED", 0.25f, true},
        {"fast look", "OPTIONS_CAMERA_SENSITIVITY_ENABLED", 3.0f, true},
    };
    test::TempDir scratch("footfall-bot-options");
    std::vector<std::future<Played>> plays;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const fs::path data = scratch / std::to_string(i);
        fs::create_directories(data);
        if (const Setting& s = settings[i]; s.key) {
            engine::store::SqliteStore store(data / "footfall.db");
            if (s.isFloat)
                store.SetFloat(s.key, s.value);
            else
                store.SetInt(s.key, static_cast<int>(s.value));
        }
        plays.push_back(std::async(std::launch::async, [data] { return Footfall("--level 2 --bot --seed 3", data); }));
    }
    std::vector<Played> runs;
    for (auto& p : plays) runs.push_back(p.get());
    ASSERT_EQ(runs[0].code, 0) << runs[0].log;
    ASSERT_EQ(runs[0].Report()["result"], "finished") << runs[0].lines.back();
    for (std::size_t i = 1; i < settings.size(); ++i) {
        SCOPED_TRACE(settings[i].what);
        EXPECT_EQ(runs[i].code, 0) << runs[i].log;
        EXPECT_EQ(runs[i].Report(), runs[0].Report());
        EXPECT_EQ(runs[i].Hashes(), runs[0].Hashes());
    }
}

}  // namespace

namespace {

// Level 32 keeps a grunt where the patrol leaves it, just past a door frame: from the doorway the
// frame stands in the eye's line on seed 8 and in the muzzle's on seed 5. The bot walks round to
// a clear shot instead of stepping up and back at the frame until its time runs out.
TEST(BotRun, WalksRoundToAFoeItCannotHitFromWhereItStands) {
    test::TempDir scratch("footfall-bot-frame");
    std::vector<std::future<Played>> plays;
    for (int seed : {5, 8})
        plays.push_back(std::async(std::launch::async, [&scratch, seed] {
            return Footfall("--level 32 --bot --seed " + std::to_string(seed), scratch / std::to_string(seed));
        }));
    for (auto& play : plays) {
        const Played run = play.get();
        ASSERT_EQ(run.code, 0) << run.log;
        EXPECT_EQ(run.Report()["result"], "finished") << run.lines.back();
    }
}

}  // namespace
