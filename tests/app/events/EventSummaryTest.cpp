// Reading a session's analytics lines: counts per event and per level, bad lines named.
#include "app/footfall-events/EventSummary.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using footfall::events::EventSummary;

// Ten input lines cover a good event with and without parameters, a blank line, three kinds of bad
// line and a level given as text. Reading has to go on after a bad line, since the last line still
// counts.
TEST(EventSummary, CountsPerEventAndPerLevelAndNamesBadLines) {
    std::istringstream in(
        R"({"time":"t","event":"game_player_dead","parameters":{"level":2,"time":4.5}})" "\n"
        R"({"time":"t","event":"game_player_resurrect","parameters":{"level":2,"time":9.0}})" "\n"
        "\n"
        R"({"time":"t","event":"game_level_finish","parameters":{"level":3,"time":41.5,"stars":2,"killed":1}})" "\n"
        R"({"time":"t","event":"game_open_shop"})" "\n"
        R"({"time":"t","event":"game_open_shop"})" "\n"
        "not json\n"
        R"({"time":"t"})" "\n"
        R"({"event":"x","parameters":[1]})" "\n"
        R"({"event":"review_send","parameters":{"stars":5,"level":"2"}})" "\n");
    EventSummary s;
    s.Read(in, "events.jsonl");
    EXPECT_EQ(s.lines, 6);
    EXPECT_EQ(s.perEvent.at("game_open_shop"), 2);
    // Its level is the string "2", so the event counts here but under no level.
    EXPECT_EQ(s.perEvent.at("review_send"), 1);
    EXPECT_EQ(s.perLevel.size(), 2u) << "a level that is not an integer counts under no level";
    EXPECT_EQ(s.perLevel.at(2).at("game_player_dead"), 1);
    EXPECT_EQ(s.perLevel.at(2).at("game_player_resurrect"), 1);
    EXPECT_EQ(s.perLevel.at(3).at("game_level_finish"), 1);
    EXPECT_EQ(s.problems, (std::vector<std::string>{"events.jsonl:7: not a JSON object", "events.jsonl:8: no \"event\" name",
                                                    "events.jsonl:9: \"parameters\" is not an object"}));
    std::ostringstream out;
    s.Write(out);
    EXPECT_NE(out.str().find("level 2:\n  game_player_dead"), std::string::npos) << out.str();
}

// The summary reads files a person names: a FIFO or a folder is refused, not waited on.
TEST(EventSummary, ReadsRegularFilesOnlyAndNeverWaits) {
    test::TempDir dir;
    test::WriteBytes(dir / "events.jsonl", R"({"time":"t","event":"game_open_shop"})" "\n");
    // Nobody writes to this FIFO, so an ordinary open for reading would block.
    ASSERT_EQ(::mkfifo((dir / "fifo.jsonl").c_str(), 0644), 0);
    struct Case {
        std::string file;
        const char* error;  // empty: read
    };
    const Case cases[] = {
        {(dir / "events.jsonl").string(), ""},
        {(dir / "fifo.jsonl").string(), "not a regular file"},
        {dir.Path().string(), "not a regular file"},
        {(dir / "missing.jsonl").string(), "No such file"},
    };
    // The alarm is set anew for each file and cancelled after it. If it goes off, SIGALRM ends the
    // whole test program, which is better than hanging.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EventSummary s;
        std::string error;
        ::alarm(20);  // a blocking open ends the test here
        const bool read = s.ReadFile(c.file, error);
        ::alarm(0);
        EXPECT_EQ(read, std::string(c.error).empty()) << error;
        // An empty text is found in any string, so for the readable file this line proves nothing
        // and the check above does the work.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The good file holds one event; a refused one must leave the count at zero.
        EXPECT_EQ(s.lines, read ? 1 : 0);
    }
}
