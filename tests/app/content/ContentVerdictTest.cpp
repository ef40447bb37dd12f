// The content tool and the game agree: for a mutant of every kind of content file, the tool
// refuses the folder exactly when a headless start of the game does, and both name the place.
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using Outcome = test::CommandOutcome;
Outcome Execute(const std::string& command) { return test::RunCommand(command); }

// The quotes keep a path with spaces in one piece. A path that itself holds a single quote would
// end them early.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Parses the file, lets change alter the document in place and writes it back with an indent of
// two. The ordered JSON type keeps the fields in their order. A file that does not parse throws
// here and fails the test.
void Edit(const fs::path& file, const std::function<void(Json&)>& change) {
    Json doc = Json::parse(test::ReadBytes(file));
    change(doc);
    test::WriteBytes(file, doc.dump(2));
}

// One row of the table: a single edit to a single file, and the text both programs must print for
// it. Whether change is set also decides the expected verdict, so a row that edits something must
// be one that both refuse.
struct Mutant {
    const char* name;
    const char* file;                    // relative to the content folder
    std::function<void(Json&)> change;   // null: the shipped content as it is
    const char* where;                   // what both must name; empty for the shipped content
};

// Each row gets its own copy of the content, which is edited and then given to the tool and to the
// game. An edit that only one of them refuses fails the test, as does one refused without naming
// the place.
TEST(ContentVerdict, TheToolRefusesExactlyWhatTheGameRefusesAndBothSayWhere) {
    // FOOTFALL_SOURCE_DIR has to be set in the environment, to the folder that holds content.
    const fs::path source = fs::path(std::getenv("FOOTFALL_SOURCE_DIR")) / "content";
    // The first row is the control: the untouched content has to pass, or a refusal further down
    // would prove nothing about its edit. A pointer names the value that breaks the rule. For
    // instance, giving the record at index 3 the number 3 repeats the one at index 2, and index 3
    // is what gets named.
    const std::vector<Mutant> mutants = {
        {"shipped content", "build.json", nullptr, ""},
        {"music with a negative tempo", "audio/music_depot.json", [](Json& d) { d["tempo"] = -5; }, "/tempo"},
        {"effect with an unknown field", "audio/button_click.json", [](Json& d) { d["loudness"] = 3; }, "/loudness"},
        {"gravity beyond reason", "settings/physics.json", [](Json& d) { d["gravity"] = {0, -1e9, 0}; }, "/gravity/1"},
        {"a layer past 31", "settings/physics.json", [](Json& d) { d["layers"]["40"] = "Far"; }, "/layers/40"},
        {"navigation from an unknown layer", "settings/physics.json",
         [](Json& d) { d["navigation"]["sourceLayers"] = {"Nowhere"}; }, "/navigation/sourceLayers/0"},
        {"a service timeout below zero", "settings/services.json",
         [](Json& d) { d["remote_config_timeout_seconds"] = -1; }, "/remote_config_timeout_seconds"},
        {"a string entry that is not text", "strings/en/AppTable.json", [](Json& d) { d["menu_play"] = 3; }, "/menu_play"},
        {"a scene name that climbs out", "build.json", [](Json& d) { d["scenes"][1] = "../0_Menu"; }, "/scenes/1"},
        {"a level whose music does not exist", "templates/levels/level_list.json",
         [](Json& d) {
             // The first level record's music, wherever the level list keeps it.
             std::function<bool(Json&)> find = [&](Json& j) {
                 // A level record is known by having both fields. Returning true at once ends the
                 // whole search, so just the first record is changed.
                 if (j.is_object() && j.contains("Music") && j.contains("Number")) {
                     j["Music"] = "no_such_music";
                     return true;
                 }
                 // The type test keeps the recursion finite: looping over a plain JSON value such
                 // as a number yields that value itself, and find would call itself on it without
                 // end.
                 for (auto& child : j) if ((j.is_object() || j.is_array()) && find(child)) return true;
                 return false;
             };
             // A failed ASSERT returns from this lambda only. Edit still writes the file and the
             // row still runs, but the test is marked as failed.
             ASSERT_TRUE(find(d));
         },
         "unknown audio clip 'no_such_music'"},
        // What the game needs of the start-up scene and its level list, beyond what loads.
        {"a start-up object with its components removed", "scenes/Startup.json",
         [](Json& d) { d["roots"][0].erase("components"); }, "/roots: the start-up scene 'Startup' has no Bootstraper"},
        {"start-up steps without the level list", "scenes/Startup.json",
         [](Json& d) {
             Json& steps = d["roots"][0]["components"][0]["bootstraps"];
             // With the first step gone, the next line checks that FootStorage has moved up to the
             // front. If the scene's steps are reordered, that check fails here and shows that the
             // wrong step was removed.
             steps.erase(steps.begin());
             ASSERT_EQ(steps[0]["component"], "FootStorage");
         },
         "/roots/0/components/0/bootstraps: the start-up steps have no LevelStorage"},
        {"a start-up step outside the start-up object", "scenes/Startup.json",
         [](Json& d) {
             Json& children = d["roots"][0]["children"];
             const auto services = std::find_if(children.begin(), children.end(), [](const Json& c) { return c.value("name", "") == "Services"; });
             // Stops before the iterator is used if no child is called Services.
             ASSERT_NE(services, children.end());
             // The copy comes before the erase, which destroys the element the iterator points at.
             d["roots"].push_back(*services);
             children.erase(services);
         },
         "/roots/0/components/0/bootstraps: the start-up step AdBootstrap is on 'Services', outside the start-up object"},
        {"a start-up scene without its loader", "scenes/Startup.json",
         [](Json& d) {
             Json& roots = d["roots"];
             // The loader is removed by position, as the last root, so its name is checked first.
             ASSERT_EQ(roots.back()["name"], "Loader");
             roots.erase(roots.size() - 1);
         },
         "/roots: the start-up scene 'Startup' has no Loader"},
        {"two levels numbered 3", "templates/levels/level_list.json",
         [](Json& d) { d["components"][0]["levels"][3]["Number"] = 3; }, "/components/0/levels/3/Number: level number 3"},
        {"a reversed level list", "templates/levels/level_list.json",
         [](Json& d) {
             // Reversed, the 60 levels begin 60, 59. Index 0 has nothing before it to break the
             // order, so index 1 is the first place to be named.
             Json& levels = d["components"][0]["levels"];
             std::reverse(levels.begin(), levels.end());
         },
         "/components/0/levels/1/Number: level 59 follows level 60"},
        {"an empty level list", "templates/levels/level_list.json",
         [](Json& d) { d["components"][0]["levels"] = Json::array(); }, "/components/0/levels: the level list is empty"},
    };
    for (const Mutant& m : mutants) {
        SCOPED_TRACE(m.name);
        // A fresh folder for each row keeps the edits from adding up, and gives the game an empty
        // save each time.
        test::TempDir dir("footfall-verdict");
        const fs::path content = dir / "content";
        fs::copy(source, content, fs::copy_options::recursive);
        // Calling an empty std::function throws, so the control row skips the edit.
        if (m.change) Edit(content / m.file, m.change);

        const Outcome tool = Execute(std::string(FOOTFALL_CONTENT_TOOL) + " validate " + Quote(content));
        // The frame limit ends the run when the content is accepted; without it a headless start
        // might go on playing.
        const Outcome game = Execute(std::string(FOOTFALL_GAME) + " --headless --level 1 --frames 30 --content " +
                                 Quote(content) + " --data-dir " + Quote(dir / "data"));
        const bool refused = m.change != nullptr;
        // The two programs report a refusal with different exit codes: 1 from the tool, 2 from the
        // game.
        EXPECT_EQ(tool.code, refused ? 1 : 0) << tool.output;
        EXPECT_EQ(game.code, refused ? 2 : 0) << game.output;
        if (refused) {
            EXPECT_NE(tool.output.find(m.where), std::string::npos) << tool.output;
            EXPECT_NE(game.output.find(m.where), std::string::npos) << game.output;
            // Only the tool is held to naming the file; the game has to give just the place.
            EXPECT_NE(tool.output.find(m.file), std::string::npos) << "the tool names the file\n" << tool.output;
        }
    }
}

}  // namespace
