// The game's save, through the executable: a second game on a folder in use is turned away, and
// a run whose progress did not reach the disk never says it did.
#include "engine/store/SqliteStore.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string Game(const fs::path& data, const std::string& args) {
    return std::string(FOOTFALL_EXECUTABLE) + " --headless --data-dir " + Quote(data) + " " + args;
}

// The last line of the output, the bot's report.
nlohmann::json Report(const std::string& output) {
    std::string last;
    std::size_t end = output.size();
    while (end > 0) {
        const std::size_t begin = output.rfind('\n', end - 1);
        last = output.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
        if (!last.empty() && last.front() == '{') break;
        if (begin == std::string::npos) break;
        end = begin;
    }
    return nlohmann::json::parse(last, nullptr, false);
}

TEST(StoreRun, ASecondGameOnAFolderInUseIsTurnedAwayAndADeadGamesLockIsTakenOver) {
    test::TempDir data("footfall-two");
    // The first game: a long headless run.
    const std::string first = FOOTFALL_EXECUTABLE;
    const std::string dataArg = data.Path().string();
    const char* argv[] = {first.c_str(), "--headless", "--frames", "100000000", "--data-dir", dataArg.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, first.c_str(), &quiet, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    const fs::path lock = data / "footfall.lock";
    for (int i = 0; i < 500 && test::ReadBytes(lock) != std::to_string(holder) + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(test::ReadBytes(lock), std::to_string(holder) + "\n") << "the first game writes its pid";

    const auto second = test::RunCommand(Game(data.Path(), "--level 1 --bot"));
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.output.find("Footfall is already running with this data folder (pid " + std::to_string(holder) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("\"result\""), std::string::npos) << "it does not play";

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    const auto third = test::RunCommand(Game(data.Path(), "--frames 5"));
    EXPECT_EQ(third.code, 0) << third.output;
    EXPECT_NE(third.output.find("took over the lock"), std::string::npos) << third.output;
    EXPECT_NE(third.output.find(std::to_string(holder)), std::string::npos) << third.output;
}

// A full disk (a 64 KB file system filled up) and the file size limit: the bot's report and exit
// code say the finish was not saved, the game is not killed, and the store holds the finish
// whole or not at all, never coins without their stars.
TEST(StoreRun, ABotRunWhoseFinishFindsNoRoomSaysSoAndExitsNonZero) {
    struct Case {
        const char* name;
        bool tmpfs;
        const char* prefix;  // shell commands before the game
    };
    for (const Case c : {Case{"full disk", true, ""}, Case{"ulimit -f 8", false, "ulimit -f 8; "}}) {
        SCOPED_TRACE(c.name);
        test::TempDir scratch("footfall-full");
        const fs::path data = scratch / "data";
        fs::create_directories(data);
        if (c.tmpfs && ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0) {
            std::fprintf(stderr, "skipping the full-disk case: cannot mount a tmpfs (%s)\n", std::strerror(errno));
            continue;
        }
        int coinsBefore = 0;
        if (c.tmpfs) {
            ASSERT_EQ(test::RunCommand(Game(data, "--level 1 --bot")).code, 0);
            coinsBefore = engine::store::SqliteStore(data / "footfall.db").GetInt("Coins");
            std::ofstream filler(data / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) filler.flush();
        }
        const auto run = test::RunCommand("sh -c \"" + std::string(c.prefix) + "exec " + Game(data, "--level 2 --bot") + "\"");
        EXPECT_EQ(run.code, 3) << "not 0, and not killed by a signal (-1)";
        const nlohmann::json report = Report(run.output);
        ASSERT_TRUE(report.is_object()) << run.output;
        EXPECT_EQ(report["result"], "finished");
        EXPECT_EQ(report["saved"], false);
        if (c.tmpfs) {
            fs::remove(data / "filler");
            engine::store::SqliteStore store(data / "footfall.db");
            EXPECT_EQ(store.GetInt("Coins"), coinsBefore) << "no coins without their stars";
            EXPECT_EQ(store.GetInt("LEVEL_STARS_2"), 0);
        }
        if (c.tmpfs) ::umount2(data.c_str(), MNT_DETACH);
    }
}

}  // namespace
