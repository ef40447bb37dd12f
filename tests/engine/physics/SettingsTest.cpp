// Physics settings from JSON: the project's file loads, bad files are refused with the file and
// the JSON location, and layer names resolve through the process-wide settings.
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using engine::physics::LayerMask;
using engine::physics::Physics;
using engine::physics::PhysicsSettings;
using engine::physics::SettingsError;

namespace {

// Checks a PhysicsSettings value on its own first, built from a file by Load or from text by
// Parse, and then the process-wide copy installed by Physics::ApplySettings. Refusals are run as a
// table in which each case is parsed, caught as SettingsError and matched by its text. Only the
// last test touches shared state, so it alone has to put the defaults back. The project's file is
// looked up under FOOTFALL_SOURCE_DIR, or under the working directory when that variable is unset.
std::filesystem::path SourceDir() {
    const char* dir = std::getenv("FOOTFALL_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

TEST(PhysicsSettings, TheProjectFileLoads) {
    const auto file = SourceDir() / "content/settings/physics.json";
    const PhysicsSettings s = PhysicsSettings::Load(file);
    EXPECT_EQ(s.LayerToName(0), "Default");
    EXPECT_EQ(s.NameToLayer("Ignore Raycast"), 2);
    const int player = s.NameToLayer("Player"), bullet = s.NameToLayer("Bullet");
    // These are assertions because a negative index must not go on into LayersCollide; the test
    // stops here if either name is missing.
    ASSERT_GE(player, 0);
    ASSERT_GE(bullet, 0);
    EXPECT_TRUE(s.LayersCollide(player, bullet)) << "a player's bullet must be able to hit its own body";
    EXPECT_FALSE(s.LayersCollide(bullet, bullet));
    EXPECT_TRUE(s.IsTag("Finish"));
    EXPECT_TRUE(s.IsTag("Untagged"));
    EXPECT_FALSE(s.queriesHitTriggers);
}

TEST(PhysicsSettings, ReadsEverySection) {
    // The second argument only names the source for error messages; the text itself comes from the
    // first. The navigation section is accepted here without complaint, although a misspelt key
    // such as "gravty" is refused below.
    const PhysicsSettings s = PhysicsSettings::Parse(R"({
        "gravity": [0, -20, 0],
        "queriesHitTriggers": true,
        "layers": {"0": "Default", "2": "Ignore Raycast", "8": "Player", "10": "Bullet"},
        "ignoreCollisions": [["Player", "Bullet"], [10, 10]],
        "tags": ["Finish", "Floor"],
        "navigation": {"agentRadius": 0.4}
    })",
                                                     "inline");
    EXPECT_EQ(s.gravity.y, -20.0f);
    EXPECT_TRUE(s.queriesHitTriggers);
    EXPECT_EQ(s.NameToLayer("Bullet"), 10);
    EXPECT_EQ(s.LayerToName(1), "") << "a layers section names every layer there is";
    // The pair is listed once, by name, yet has to hold in both orders. The second pair uses bare
    // indices and names one layer twice, which stops layer 10 from meeting itself while 8 against
    // 8 stays on.
    EXPECT_FALSE(s.LayersCollide(8, 10));
    EXPECT_FALSE(s.LayersCollide(10, 8));
    EXPECT_FALSE(s.LayersCollide(10, 10));
    EXPECT_TRUE(s.LayersCollide(8, 8));
    EXPECT_TRUE(s.IsTag("Floor"));
    EXPECT_FALSE(s.IsTag("floor")) << "tags are case-sensitive";
}

// Both members point at string literals, which live as long as the program, so copying a case is
// enough.
struct BadCase {
    const char* json;
    const char* message;  // expected to appear after "bad.json: "
};

class BadSettings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, AreRefusedNamingTheFileAndTheLocation) {
    const BadCase c = GetParam();
    try {
        PhysicsSettings::Parse(c.json, "bad.json");
        FAIL() << "accepted: " << c.json;
    } catch (const SettingsError& e) {
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with the expected text. The position suffix after it is left to the next
        // check.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("bad.json: ") + c.message, 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(" (line "), std::string::npos) << "located as every content error: " << e.what();
    }
}

// Locations are paths from the document's root: /ignoreCollisions/0/1 is the second entry of the
// first pair. For duplicates the later entry gets the blame, so "Player" on 8 and 9 is reported at
// /layers/9.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSettings,
    ::testing::Values(BadCase{"{\n  \"layers\": {\n    \"8\": \"Player\",,\n  }\n}", "/layers: invalid JSON"},
                      BadCase{"[]", "/: expected an object"},
                      BadCase{R"({"gravty": [0, -9.8, 0]})", "/gravty: unknown setting"},
                      BadCase{R"({"gravity": [0, "down", 0]})", "/gravity/1: expected a number"},
                      BadCase{R"({"gravity": [0, -9.8]})", "/gravity: expected an array of three numbers"},
                      BadCase{R"({"layers": {"32": "Far"}})", "/layers/32: layer index must be 0..31"},
                      BadCase{R"({"layers": {"eight": "Player"}})", "/layers/eight: layer index must be 0..31"},
                      BadCase{R"({"layers": {"8": ""}})", "/layers/8: expected a non-empty layer name"},
                      BadCase{R"({"layers": {"8": "Player", "9": "Player"}})", "/layers/9: layer name \"Player\" is already layer 8"},
                      BadCase{R"({"layers": {"8": "Player"}, "ignoreCollisions": [["Player", "Bulet"]]})",
                              "/ignoreCollisions/0/1: unknown layer \"Bulet\""},
                      BadCase{R"({"ignoreCollisions": [["Default"]]})", "/ignoreCollisions/0: expected a pair [layer, layer]"},
                      BadCase{R"({"ignoreCollisions": [[0, 40]]})", "/ignoreCollisions/0/1: layer index must be 0..31"},
                      BadCase{R"({"tags": ["Finish", 3]})", "/tags/1: expected a non-empty string"},
                      BadCase{R"({"tags": ["Finish", "Finish"]})", "/tags/1: duplicate tag \"Finish\""},
                      BadCase{R"({"queriesHitTriggers": "yes"})", "/queriesHitTriggers: expected true or false"}));

TEST(PhysicsSettings, AMissingFileIsNamed) {
    try {
        PhysicsSettings::Load("/nonexistent/physics.json");
        FAIL();
    } catch (const SettingsError& e) {
        // Compared in full, so a file that cannot be opened carries no JSON path or line.
        EXPECT_EQ(std::string(e.what()), "/nonexistent/physics.json: cannot be opened");
    }
}

TEST(LayerMask, NamesAndMasksComeFromTheProcessSettings) {
    PhysicsSettings s;
    s.layerNames[8] = "Player";
    s.layerNames[9] = "Enemy";
    Physics::ApplySettings(s);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Nobody"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Player");
    // An unknown name adds no bit and spoils nothing: layers 8 and 9 give 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Enemy", "Nobody"}), (1u << 8) | (1u << 9));
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    // Settings outlive the test within the process, so without this reset the names would leak
    // into later tests.
    Physics::ResetSettings();
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
}

}  // namespace
