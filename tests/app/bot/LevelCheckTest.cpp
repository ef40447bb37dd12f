// footfall-content levels check over the shipped levels and over a copy with three planted faults.
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The code stays -1 when the tool could not be started or did not exit normally, so it matches
// neither the 0 nor the 1 the tests expect.
struct Checked {
    int code = -1;
    std::string out;
};

Checked Check(const fs::path& content) {
    // Only standard output is kept for comparison; the quotes let a path with spaces through the
    // shell.
    const std::string command = std::string(FOOTFALL_CONTENT_TOOL) + " levels check '" + content.string() + "' 2>/dev/null";
    Checked c;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return c;
    std::array<char, 1024> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) c.out += buffer.data();
    // pclose gives a wait status, not the exit code, which has to be unpacked and exists only
    // after a normal exit.
    const int status = pclose(pipe);
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// Malformed JSON throws here and so fails the test that asked for the file.
nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The temporary stream closes at the end of the statement, so the file is complete before the tool
// reads it.
void Write(const fs::path& file, const nlohmann::json& j) { std::ofstream(file) << j.dump(1) << '\n'; }

// Returns a reference into the level, so edits through it change the caller's document, which
// still has to be written back. A missing name throws, so a fault can't silently go unplanted.
nlohmann::json& Child(nlohmann::json& level, const std::string& name) {
    for (auto& c : level["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("no child " + name);
}

TEST(LevelCheck, EveryShippedLevelCanBeFinished) {
    // Every level file the content ships is in the list the check walks.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(test::ContentDir() / "templates" / "levels"))
        if (std::regex_match(entry.path().filename().string(), std::regex(R"(level_[0-9]+\.json)"))) ++files;
    // Adding a level means changing this count and the summary lines expected in both tests.
    ASSERT_EQ(files, 60);
    const Checked c = Check(test::ContentDir());
    EXPECT_EQ(c.code, 0) << c.out;
    EXPECT_NE(c.out.find("60 levels checked: 0 problems"), std::string::npos) << c.out;
}

// Plants one fault in each of three levels of a scratch copy, then checks them all in a single
// run, which also shows that the check goes on after its first problem.
TEST(LevelCheck, AnUnreachableFinishAnEnemyOffTheMeshAndAnImpossibleTimeAreEachReported) {
    test::TempDir scratch("footfall-levelcheck");
    const fs::path content = scratch / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);

    // Level 1: the grunt stands outside every room.
    const fs::path one = content / "templates" / "levels" / "level_01.json";
    nlohmann::json level1 = Read(one);
    Child(level1, "Grunt1")["position"] = {40, 0, 40};
    Write(one, level1);
    // Level 2: the doorway from the corridor on is walled up again.
    const fs::path two = content / "templates" / "levels" / "level_02.json";
    nlohmann::json level2 = Read(two);
    bool walled = false;
    // The comma expression switches the wall on and records that it was found, so a renamed wall
    // stops the test at the assertion below.
    for (auto& o : Child(level2, "Room2_Long")["overrides"])
        if (o.value("object", "") == "FakeWall_N") walled = (o["active"] = true, true);
    ASSERT_TRUE(walled);
    Write(two, level2);
    // Level 3: one second to walk it, wherever the level list keeps its record.
    const fs::path list = content / "templates" / "levels" / "level_list.json";
    nlohmann::json levels = Read(list);
    int timed = 0;
    // A std::function, because the lambda has to call itself by name. It descends through arrays
    // and objects alike, so the nesting of the list does not matter.
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& j) {
        if (j.is_object() && j.value("Number", 0) == 3 && j.contains("GameTime")) {
            j["GameTime"] = 1;
            ++timed;
        }
        if (j.is_structured())
            for (auto& v : j) walk(v);
    };
    walk(levels);
    // Exactly one record may change: none would leave the fault out, and two would mean the match
    // is too loose.
    ASSERT_EQ(timed, 1);
    Write(list, levels);

    const Checked c = Check(content);
    EXPECT_EQ(c.code, 1);
    EXPECT_NE(c.out.find("level 1: enemy 'Grunt1' at (40.0, 0.0, 40.0) stands off the navigation mesh"), std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("level 2: the finish 'Room4_End/Finish'"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("cannot be reached from the start point"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("level 3: GameTime 1 s is shorter than the"), std::string::npos) << c.out;
    // The total proves that the planted faults cause no further reports in other levels.
    EXPECT_NE(c.out.find("60 levels checked: 3 problems"), std::string::npos) << c.out;
}

}  // namespace
