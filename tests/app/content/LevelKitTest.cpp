// The level kit through the content tool: the committed levels are what it writes, the seed alone
// decides them, bad rules are refused where they are, and rooms that cannot be joined by name.
#include "tests/support/Command.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace {
namespace fs = std::filesystem;

using Outcome = test::CommandOutcome;

// Runs the tool's levels command. The source folder itself is passed in only together with
// --check, which does not write; every plain build works on a copy.
Outcome Levels(const fs::path& content, const std::string& args) {
    return test::RunCommand(std::string(FOOTFALL_CONTENT_TOOL) + " levels --content '" + content.string() + "' " + args);
}

// Changes the kit's rules in place. The whole file is written out again with an indent of two, so
// a line number in a later message refers to this new layout.
void EditKit(const fs::path& content, const std::function<void(nlohmann::ordered_json&)>& change) {
    const fs::path file = content / "levels" / "kit.json";
    nlohmann::ordered_json kit = nlohmann::ordered_json::parse(test::ReadBytes(file));
    change(kit);
    test::WriteBytes(file, kit.dump(2));
}

// The seed goes up by one and back down again. In between, the check has to call the generated
// level stale and a build has to change it; after the return, a build has to give the first bytes
// again.
TEST(LevelKit, TheCommittedLevelsAreWhatTheKitWritesAndTheSeedAloneDecidesThem) {
    // This one runs on the source folder, so it fails when the committed levels lag behind the
    // kit.
    ASSERT_EQ(Levels(test::ContentDir(), "build --check").code, 0) << "run footfall-content levels build";

    test::TempDir dir("footfall-levels");
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    // Level 7 stands for the levels that depend on the seed, level 1 for the authored ones.
    const std::string shipped = test::ReadBytes(content / "templates/levels/level_07.json");

    // The word template is needed because kit is an auto parameter: its type depends on the call,
    // and get<int> would not parse without it.
    EditKit(content, [](auto& kit) { kit["seed"] = kit["seed"].template get<int>() + 1; });
    const Outcome stale = Levels(content, "build --check");
    EXPECT_EQ(stale.code, 1);
    EXPECT_NE(stale.output.find("out of date: templates/levels/level_07.json"), std::string::npos) << stale.output;
    EXPECT_EQ(stale.output.find("level_01.json"), std::string::npos) << "an authored level does not depend on the seed";
    EXPECT_EQ(test::ReadBytes(content / "templates/levels/level_07.json"), shipped) << "checking writes nothing";

    ASSERT_EQ(Levels(content, "build").code, 0);
    EXPECT_NE(test::ReadBytes(content / "templates/levels/level_07.json"), shipped);
    // A build followed at once by a check has to find nothing stale.
    EXPECT_EQ(Levels(content, "build --check").code, 0);

    // One less undoes the one more above, so the seed is back at its shipped value.
    EditKit(content, [](auto& kit) { kit["seed"] = kit["seed"].template get<int>() - 1; });
    ASSERT_EQ(Levels(content, "build").code, 0);
    EXPECT_EQ(test::ReadBytes(content / "templates/levels/level_07.json"), shipped) << "the same seed writes the same file";
}

// An extra room is squeezed into the first authored layout. The check has to fail on it, which
// shows that --check lays the rooms out as well as comparing files.
TEST(LevelKit, RoomsThatWouldOverlapAreRefusedNamingTheLevelAndTheRoom) {
    test::TempDir dir("footfall-levels");
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    EditKit(content, [](auto& kit) {
        auto& rooms = kit["authored"][0]["rooms"];
        // Inserted at index 2, the room is number 3 in the message, which counts from one.
        rooms.insert(rooms.begin() + 2, nlohmann::ordered_json{{"room", "tiny"}, {"join", {0, "N", "S"}}});  // where the corridor is
    });
    const Outcome run = Levels(content, "build --check");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("authored level 1: room 3 (tiny) overlaps another room"), std::string::npos) << run.output;
}

// Each case breaks one rule in the kit, and the check has to stop with exit code 1 and a message
// that leads to the spot.
TEST(LevelKit, BadRulesAreRefusedNamingTheFileThePointerAndTheLine) {
    test::TempDir dir("footfall-levels");
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    const std::string shipped = test::ReadBytes(content / "levels/kit.json");
    struct Case {
        std::function<void(nlohmann::ordered_json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](auto& kit) { kit["ramp"][2]["props"] = "2"; }, "kit.json: /ramp/2/props: expected a whole number (line "},
        {[](auto& kit) { kit["ramp"][1]["level"] = 1; }, "kit.json: /ramp/1/level: expected a level after the step before (line "},
        {[](auto& kit) { kit["placement"]["clearOfStrat"] = 3; }, "kit.json: /placement/clearOfStrat: unknown field (line "},
        {[](auto& kit) { kit["middleRooms"] = nlohmann::ordered_json::array(); },
         "kit.json: /middleRooms: expected a non-empty array of entries (line "},
        {[](auto& kit) { kit.erase("seed"); }, "kit.json: /seed: missing (line 1"},
        {[](auto& kit) { kit["authored"][0]["enemies"][0]["route"].erase(1); },
         "kit.json: /authored/0/enemies/0/route: an enemy's route needs two points (line "},
        {[](auto& kit) { kit["authored"][1]["number"] = 1; }, "kit.json: /authored/1/number: a second layout of this level (line "},
        // Read past the end of the level's rooms before.
        {[](auto& kit) { kit["authored"][0]["props"][0][1] = 7; }, "kit.json: authored level 1: something stands in room 7"},
    };
    for (const Case& c : cases) {
        // The shipped rules are put back before each edit. Otherwise an earlier broken rule would
        // still be there and might be the one reported.
        test::WriteBytes(content / "levels/kit.json", shipped);
        EditKit(content, c.change);
        const Outcome run = Levels(content, "build --check");
        EXPECT_EQ(run.code, 1) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
