// The levels' baked navigation meshes through the content tool and the game: the kit writes one
// beside each level template and --check names a stale one; the game takes a baked mesh only
// when it fits its level, and refuses a damaged or stale one by name and builds instead.
#include "tests/support/BakedNavMesh.h"
#include "tests/support/Command.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

using Outcome = test::CommandOutcome;

// Runs the content tool's levels command on the given folder and returns its exit code and output.
// The path is single-quoted so that a space in it does not split it; args goes in unquoted, so it
// can carry several words such as "build --check".
Outcome Levels(const fs::path& content, const std::string& args) {
    return test::RunCommand(std::string(FOOTFALL_CONTENT_TOOL) + " levels --content '" + content.string() + "' " + args);
}

// Every call in this file gives a data folder of its own, so no run starts from the progress
// another one saved, and their state hashes can be compared.
Outcome Game(const fs::path& content, const fs::path& data, const std::string& args) {
    return test::RunCommand(std::string(FOOTFALL_GAME) + " --headless --content '" + content.string() + "' --data-dir '" + data.string() + "' " + args);
}

// The tests overwrite mesh files, so they work on a copy and leave the source folder alone. The
// copy has to be recursive: the meshes lie two folders down, in templates/levels. The returned
// path lies inside dir, so dir has to stay alive while it is used.
fs::path CopyOfContent(const test::TempDir& dir) {
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    return content;
}

// The mesh as a hand edit would leave it: its tile header claims 200,000 polygons (Detour's
// polyCount, the seventh int of its tile header) and the file's checksum is made right again.
std::string ClaimingPolygons(std::string bytes, int polygons) {
    // Six 4-byte ints come before the seventh, hence offset 24. The string was taken by value, so
    // the caller's bytes stay as they were.
    test::SetTileValue(bytes, 24, polygons);
    // This comes after the edit. With the old checksum the file would be refused as damaged, and
    // the polygon count would not be what the refusal names.
    test::Reseal(bytes);
    return bytes;
}

// Gathers each piece of the output from "state hash " to the end of its line, in order, so two
// runs can be compared as one string. Without any such line the result is empty.
std::string StateHashes(const std::string& output) {
    std::string hashes;
    // On a last line without a newline, find gives npos and substr stops at the end of the output.
    for (std::size_t at = output.find("state hash "); at != std::string::npos; at = output.find("state hash ", at + 1))
        hashes += output.substr(at, output.find('\n', at) - at) + "\n";
    return hashes;
}

// One mesh is damaged, checked and rebuilt. The check has to name that file alone and leave it as
// it is; the build then has to bring back the shipped bytes.
TEST(BakedNavMesh, TheKitWritesOneBesideEveryLevelAndCheckNamesAStaleOne) {
    test::TempDir dir("footfall-navmesh");
    const fs::path content = CopyOfContent(dir);
    const fs::path mesh = content / "templates/levels/level_07.navmesh";
    const std::string shipped = test::ReadBytes(mesh);
    // This also guards the byte edit below, which needs a string that is not empty.
    ASSERT_GT(shipped.size(), 32u) << "every level has its baked mesh; run footfall-content levels build";
    std::string damaged = shipped;
    // An XOR with a value other than zero always changes the byte, and the length stays the same.
    damaged[damaged.size() / 2] ^= 0x21;
    test::WriteBytes(mesh, damaged);
    const Outcome stale = Levels(content, "build --check");
    EXPECT_EQ(stale.code, 1);
    EXPECT_NE(stale.output.find("out of date: templates/levels/level_07.navmesh"), std::string::npos) << stale.output;
    // The neighbouring level's mesh is untouched, so its name must not turn up in the list.
    EXPECT_EQ(stale.output.find("level_06.navmesh"), std::string::npos) << stale.output;
    EXPECT_EQ(test::ReadBytes(mesh), damaged) << "checking writes nothing";
    ASSERT_EQ(Levels(content, "build").code, 0);
    EXPECT_EQ(test::ReadBytes(mesh), shipped) << "the same level bakes the same bytes";
}

// The first run, on the shipped mesh, is the yardstick. Each later run finds an unusable file at
// the same path and has to say why it refuses it, build a mesh itself and end with the same state
// hashes.
TEST(BakedNavMesh, TheGameTakesAFittingMeshAndBuildsOverADamagedOrStaleOne) {
    test::TempDir dir("footfall-navmesh");
    const fs::path content = CopyOfContent(dir);
    const fs::path mesh = content / "templates/levels/level_02.navmesh";
    // The same level, seed and limit serve all runs, so the mesh's origin is the difference under
    // test.
    const std::string play = "--level 2 --bot --seed 1 --bot-limit 8";

    // This has to run before the loop below, which overwrites the mesh.
    const Outcome baked = Game(content, dir / "a", play);
    ASSERT_EQ(baked.code, 0) << baked.output;
    EXPECT_NE(baked.output.find("Level 2: navigation mesh loaded from " + mesh.string()), std::string::npos) << baked.output;

    std::string damaged = test::ReadBytes(mesh);
    damaged[damaged.size() / 3] ^= 0x44;
    struct Case {
        const char* name;
        std::string bytes;
        std::string refusal;
    };
    // All the bytes are read here, while the file on disk is still the shipped one. Level 3's mesh
    // is whole, so it is refused for its geometry and not as damaged.
    const Case cases[] = {
        {"damaged", damaged, mesh.string() + ": damaged"},
        {"another level", test::ReadBytes(content / "templates/levels/level_03.navmesh"), mesh.string() + ": baked from other geometry"},
        {"not a mesh", "{}", mesh.string() + ": not a baked navigation mesh"},
        {"a tile claiming 200000 polygons", ClaimingPolygons(test::ReadBytes(mesh), 200000),
         mesh.string() + ": not a mesh Detour can take (its tile claims 200000 polygons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(mesh, c.bytes);
        // The case name becomes the data folder's name, spaces included, which works because Game
        // quotes the path.
        const Outcome built = Game(content, dir / c.name, play);
        ASSERT_EQ(built.code, 0) << built.output;
        EXPECT_NE(built.output.find("Level 2: baked navigation mesh refused: " + c.refusal), std::string::npos) << built.output;
        EXPECT_NE(built.output.find("Level 2: navigation mesh built in"), std::string::npos) << built.output;
        // The mesh built now is the one that was baked: the bot walks the same paths.
        EXPECT_EQ(StateHashes(built.output), StateHashes(baked.output));
    }
    // Two empty strings would compare equal in the loop, so this makes sure there were hashes to
    // compare.
    EXPECT_FALSE(StateHashes(baked.output).empty());
}

// The same refusal has to come from both of the tool's commands that read a finished folder,
// validate and levels check, with this mesh as the one problem counted.
TEST(BakedNavMesh, TheContentToolsNameAMeshDetourCannotTake) {
    test::TempDir dir("footfall-navmesh");
    const fs::path content = CopyOfContent(dir);
    const fs::path mesh = content / "templates/levels/level_05.navmesh";
    test::WriteBytes(mesh, ClaimingPolygons(test::ReadBytes(mesh), 200000));
    const std::string refusal = mesh.string() + ": not a mesh Detour can take (its tile claims 200000 polygons";

    const Outcome validated = test::RunCommand(std::string(FOOTFALL_CONTENT_TOOL) + " validate '" + content.string() + "'");
    EXPECT_EQ(validated.code, 1) << validated.output;
    EXPECT_NE(validated.output.find(refusal), std::string::npos) << validated.output;
    // The colon before the number and the newline after the word pin the count: neither "11
    // problems" nor "1 problems" would match.
    EXPECT_NE(validated.output.find(": 1 problem\n"), std::string::npos) << validated.output;

    // This command takes the folder as a plain argument and not through --content, so the Levels
    // helper does not fit.
    const Outcome checked = test::RunCommand(std::string(FOOTFALL_CONTENT_TOOL) + " levels check '" + content.string() + "'");
    EXPECT_EQ(checked.code, 1) << checked.output;
    EXPECT_NE(checked.output.find("level 5: baked navigation mesh refused: " + refusal), std::string::npos) << checked.output;
    // All 60 levels are counted, so the check carries on past the bad mesh of level 5.
    EXPECT_NE(checked.output.find("60 levels checked: 1 problem\n"), std::string::npos) << checked.output;
}

}  // namespace
