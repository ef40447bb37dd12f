// The SQLite store's promises about the file: created when missing, every assignment survives a
// killed process, unusable files are kept aside (never overwritten), a file another connection
// holds is left alone, and failures never stop the game from having a store.
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/store/WriteGroup.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <regex>

namespace engine::store {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const SqliteStoreOptions kShortWait{std::chrono::milliseconds(50)};

// A plain SQLite connection, standing in for another program touching the file.
class RawConnection {
public:
    explicit RawConnection(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
    }
    ~RawConnection() { sqlite3_close(_db); }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* _db = nullptr;
};

// Runs `body` in a child process; returns its wait status.
int InChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SqliteStoreTest, CreatesAMissingFileAndFolderAndKeepsValuesAcrossReopen) {
    TempDir dir;
    const fs::path file = dir / "a/b/footfall.db";
    {
        LogCapture log;
        SqliteStore store(file);
        EXPECT_EQ(store.Report().status, StoreOpenStatus::Created);
        EXPECT_TRUE(store.Persistent());
        EXPECT_TRUE(log.Lines().empty());
        store.SetInt("Coins", 120);
    }
    ASSERT_TRUE(fs::is_regular_file(file));
    SqliteStore again(file);
    EXPECT_EQ(again.Report().status, StoreOpenStatus::Opened);
    EXPECT_EQ(again.GetInt("Coins"), 120);
}

// The child writes and is killed without closing anything; every assignment must be on disk.
TEST(SqliteStoreTest, AssignmentsSurviveAKilledProcess) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    const int status = InChild([&] {
        SqliteStore store(file);
        store.SetInt("Coins", 1);
        store.SetInt("Coins", 250);
        store.SetString("CURRENT_FOOT", "foot_03");
        store.SetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED", 0.75f);
        store.SetInt("LEVEL_IS_OPENED_2", 1);
        store.DeleteKey("LEVEL_IS_OPENED_2");
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    LogCapture log;
    SqliteStore store(file);
    EXPECT_EQ(store.Report().status, StoreOpenStatus::Opened);
    EXPECT_EQ(store.GetInt("Coins"), 250);
    EXPECT_EQ(store.GetString("CURRENT_FOOT"), "foot_03");
    EXPECT_EQ(store.GetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED"), 0.75f);
    EXPECT_FALSE(store.HasKey("LEVEL_IS_OPENED_2"));
    EXPECT_TRUE(log.Lines().empty());
}

// Each case leaves an unusable file; the store must keep its bytes in a copy and start fresh.
struct UnusableFile {
    const char* name;
    const char* tag;
    std::function<void(const fs::path&)> make;
};

void Garbage(const fs::path& file) {
    WriteBytes(file, "this is not a database, just bytes \x01\x02\x03 and more bytes to pass 100" + std::string(200, 'x'));
    WriteBytes(fs::path(file.string() + "-wal"), "stale log bytes");
}

void DamagedPage(const fs::path& file) {
    {
        SqliteStore store(file);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
    WriteBytes(file, bytes);
}

void FromTheFuture(const fs::path& file) {
    RawConnection db(file);
    db.Exec("CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value, extra) WITHOUT ROWID");
    db.Exec("INSERT INTO entries VALUES('Coins', 1, 999, 'x')");
    db.Exec("PRAGMA user_version=" + std::to_string(SqliteStore::kSchemaVersion + 1));
}

void ForeignDatabase(const fs::path& file) {
    RawConnection db(file);
    db.Exec("CREATE TABLE notes(body TEXT)");
    db.Exec("INSERT INTO notes VALUES('someone else''s data')");
}

// A real store file with something added beside the store's own table.
std::function<void(const fs::path&)> StoreWith(std::string sql) {
    return [sql](const fs::path& file) {
        {
            SqliteStore store(file);
            for (int i = 0; i < 300; ++i) store.SetInt("key" + std::to_string(i), i);
            store.SetInt("Coins", 7);
        }
        RawConnection db(file);
        db.Exec(sql);
        db.Exec("PRAGMA journal_mode=DELETE");  // one file, so the kept copy is compared whole
    };
}

class UnusableFileTest : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(UnusableFileTest, IsMovedAsideWithOneLogLineAndTheStoreStartsOnDefaults) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    // Twice in a row (same second): the second copy must not replace the first.
    std::vector<fs::path> copies;
    for (int round = 0; round < 2; ++round) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
        GetParam().make(file);
        const std::string before = ReadBytes(file);
        const bool hadWal = fs::exists(file.string() + "-wal");
        const std::string walBefore = hadWal ? ReadBytes(file.string() + "-wal") : "";

        LogCapture log;
        SqliteStore store(file, kShortWait);
        const auto& report = store.Report();
        ASSERT_EQ(report.status, StoreOpenStatus::MovedAside) << report.reason;
        EXPECT_TRUE(store.Persistent());
        EXPECT_FALSE(store.HasKey("Coins"));
        EXPECT_FALSE(store.HasKey("key1"));

        const std::string asideName = report.movedTo.filename().string();
        EXPECT_TRUE(std::regex_match(asideName, std::regex(std::string("footfall\\.db\\.") + GetParam().tag +
                                                           "-\\d{8}-\\d{6}(-\\d+)?")))
            << asideName;
        EXPECT_EQ(report.movedTo.parent_path(), file.parent_path());
        EXPECT_EQ(ReadBytes(report.movedTo), before);
        if (hadWal) {
            EXPECT_EQ(ReadBytes(report.movedTo.string() + "-wal"), walBefore);
        } else if (fs::exists(report.movedTo.string() + "-wal")) {
            // Reading a file already in WAL mode opens its (empty) log; anything more is a write.
            EXPECT_EQ(ReadBytes(report.movedTo.string() + "-wal"), "");
        }
        copies.push_back(report.movedTo);

        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(report.movedTo.string()));

        store.SetInt("fresh", round);
    }
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_TRUE(fs::exists(copies[0]));
    SqliteStore reopened(file);
    EXPECT_EQ(reopened.Report().status, StoreOpenStatus::Opened);
    EXPECT_EQ(reopened.GetInt("fresh", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableFileTest,
                         ::testing::Values(UnusableFile{"Garbage", "foreign", Garbage},
                                           UnusableFile{"DamagedPage", "corrupt", DamagedPage},
                                           UnusableFile{"FromTheFuture", "newer", FromTheFuture},
                                           UnusableFile{"ForeignDatabase", "foreign", ForeignDatabase},
                                           // The trigger would wipe every row on the first write.
                                           UnusableFile{"Trigger", "foreign",
                                                        StoreWith("CREATE TRIGGER wipe AFTER INSERT ON entries "
                                                                  "BEGIN DELETE FROM entries; END")},
                                           UnusableFile{"View", "foreign", StoreWith("CREATE VIEW coins AS SELECT * FROM entries")},
                                           UnusableFile{"ForeignTable", "foreign", StoreWith("CREATE TABLE extra(x)")},
                                           UnusableFile{"ForeignIndex", "foreign", StoreWith("CREATE INDEX byKind ON entries(kind)")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A byte flipped inside a row (its value or its key) is caught by the row's checksum: that key reads
// its default with one log line, the other keys keep their values, and the file as found is kept.
TEST(SqliteStoreTest, ARowWithAFlippedByteReadsAsItsDefaultAndTheFileIsKeptAside) {
    struct Case {
        const char* name;
        std::string find, replace;  // the bytes in the file and what they become
        const char* lostKey;
    };
    for (const Case& c : {Case{"value byte", "foot_ABCDEFGH", "foot_ABCDEFGX", "CURRENT_FOOT"},
                          Case{"key byte", "Zlast_key", "Zlast_kez", "Zlast_key"},
                          Case{"integer byte", std::string("\x12\x34\x56\x78", 4), std::string("\x12\x34\x56\x79", 4), "Coins"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "footfall.db";
        {
            SqliteStore store(file);
            store.SetInt("Coins", 0x12345678);
            store.SetString("CURRENT_FOOT", "foot_ABCDEFGH");
            store.SetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED", 0.5f);
            store.SetInt("Zlast_key", 3);
        }
        ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "closing should have checkpointed";
        std::string bytes = ReadBytes(file);
        const auto at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, c.replace.size(), c.replace);
        WriteBytes(file, bytes);

        std::vector<fs::path> kept;
        {
            LogCapture log;
            SqliteStore store(file);
            EXPECT_EQ(store.Report().status, StoreOpenStatus::Opened) << store.Report().reason;
            EXPECT_FALSE(store.HasKey(c.lostKey));
            EXPECT_EQ(store.GetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED"), 0.5f);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("failed their check")) << log.Lines()[0];
            for (const fs::path& f : FilesIn(dir.Path()))
                if (std::regex_match(f.string(), std::regex("footfall\\.db\\.damaged-\\d{8}-\\d{6}"))) kept.push_back(dir / f);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadBytes(kept[0]), bytes);
            store.SetInt(c.lostKey, 1);
        }
        LogCapture log;
        SqliteStore again(file);
        EXPECT_TRUE(log.Lines().empty()) << "the damaged row was dropped, not reported again";
        EXPECT_EQ(again.GetInt(c.lostKey), 1);
    }
}

TEST(SqliteStoreTest, AnEmptyFileIsANewStoreAndSaysSo) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    WriteBytes(file, "");
    {
        LogCapture log;
        SqliteStore store(file);
        EXPECT_EQ(store.Report().status, StoreOpenStatus::Created);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Store: " + file.string() + " is empty; starting a new store in it"});
        store.SetInt("Coins", 4);
    }
    EXPECT_EQ(SqliteStore(file).GetInt("Coins"), 4);
}

// A store written before rows had checksums keeps every value; a copy of the old file is kept.
TEST(SqliteStoreTest, AVersionOneFileIsUpgradedInPlaceAfterACopyIsKept) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    {
        RawConnection db(file);
        db.Exec("CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
        db.Exec("INSERT INTO entries VALUES('Coins', 1, 250), ('CURRENT_FOOT', 3, 'foot_02'), ('OPTIONS_CAMERA_SENSITIVITY_ENABLED', 2, 0.25)");
        db.Exec("PRAGMA user_version=1");
    }
    const std::string before = ReadBytes(file);
    {
        LogCapture log;
        SqliteStore store(file);
        EXPECT_EQ(store.Report().status, StoreOpenStatus::Opened) << store.Report().reason;
        EXPECT_EQ(store.GetInt("Coins"), 250);
        EXPECT_EQ(store.GetString("CURRENT_FOOT"), "foot_02");
        EXPECT_EQ(store.GetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED"), 0.25f);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("upgraded")) << log.Lines()[0];
    }
    std::vector<fs::path> kept;
    for (const fs::path& f : FilesIn(dir.Path()))
        if (std::regex_match(f.string(), std::regex("footfall\\.db\\.v1-\\d{8}-\\d{6}"))) kept.push_back(dir / f);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), before);
    LogCapture log;
    SqliteStore again(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(again.GetInt("Coins"), 250);
}

// Runs `body` in a child process that cannot bypass file permissions (a root test run drops to
// nobody); returns the child's exit code, or -1 when it did not exit.
int AsUnprivileged(const fs::path& dir, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    (void)dir;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save that can be read but not written is never moved aside: the game runs on its values and
// says once that changes will not be saved.
TEST(SqliteStoreTest, AStoreThatCannotBeWrittenKeepsItsValuesAndItsPlace) {
    struct Case {
        const char* name;
        fs::perms filePerms;
    };
    for (const Case& c : {Case{"read-only file and folder", fs::perms(0444)}, Case{"read-only folder", fs::perms(0666)}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "footfall.db";
        {
            SqliteStore store(file);
            store.SetInt("Coins", 77);
            store.SetString("CURRENT_FOOT", "foot_05");
        }
        const std::string before = ReadBytes(file);
        fs::permissions(file, c.filePerms);
        fs::permissions(dir.Path(), fs::perms(0555));
        const auto filesBefore = FilesIn(dir.Path());
        const int code = AsUnprivileged(dir.Path(), [&] {
            LogCapture log;
            SqliteStore store(file, kShortWait);
            if (store.Report().status != StoreOpenStatus::ReadOnly) {
                std::fprintf(stderr, "status %d: %s\n", static_cast<int>(store.Report().status), store.Report().reason.c_str());
                return 1;
            }
            if (store.GetInt("Coins") != 77 || store.GetString("CURRENT_FOOT") != "foot_05") return 2;
            store.SetInt("Coins", 78);
            if (store.GetInt("Coins") != 78) return 3;
            if (log.Lines().size() != 1 || !log.Contains("will not be saved")) return 4;
            return 0;
        });
        fs::permissions(dir.Path(), fs::perms(0755));
        EXPECT_EQ(code, 0) << "1 status, 2 values, 3 memory write, 4 log";
        EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

// Another connection holding the lock is a live owner: the file is not moved, not written, and this
// store runs in memory on what it could read.
TEST(SqliteStoreTest, AFileHeldByAnotherConnectionIsLeftUntouched) {
    struct Case {
        const char* name;
        bool walFile;        // a WAL file lets readers in past a writer; a rollback-journal file does not
        bool snapshotSeen;
    };
    for (const Case& c : {Case{"wal", true, true}, Case{"rollback journal", false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "footfall.db";
        {
            SqliteStore first(file);
            first.SetInt("Coins", 40);
        }
        if (!c.walFile) RawConnection(file).Exec("PRAGMA journal_mode=DELETE");
        const std::string bytesBefore = ReadBytes(file);
        {
            RawConnection other(file);
            other.Exec("BEGIN EXCLUSIVE");
            const auto filesBefore = FilesIn(dir.Path());
            LogCapture log;
            SqliteStore store(file, kShortWait);
            EXPECT_EQ(store.Report().status, StoreOpenStatus::InUse) << store.Report().reason;
            EXPECT_FALSE(store.Persistent());
            EXPECT_TRUE(store.Report().movedTo.empty());
            EXPECT_EQ(store.GetInt("Coins", -1), c.snapshotSeen ? 40 : -1);
            store.SetInt("Coins", 41);  // kept for the session only
            EXPECT_EQ(store.GetInt("Coins"), 41);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(file.string()));
            EXPECT_TRUE(log.Contains("in use"));
            EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
            other.Exec("COMMIT");
        }
        EXPECT_EQ(ReadBytes(file), bytesBefore);
        SqliteStore after(file);
        EXPECT_EQ(after.Report().status, StoreOpenStatus::Opened);
        EXPECT_EQ(after.GetInt("Coins"), 40);
    }
}

// A second copy of the game must not race the first over the same file.
TEST(SqliteStoreTest, ASecondStoreOnAnOpenFileRunsInMemory) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    auto first = std::make_unique<SqliteStore>(file, kShortWait);
    first->SetInt("Coins", 5);
    {
        SqliteStore second(file, kShortWait);
        EXPECT_EQ(second.Report().status, StoreOpenStatus::InUse);
        EXPECT_FALSE(second.Persistent());
        second.SetInt("Coins", 99);
    }
    first->SetInt("Coins", 6);  // the owner still writes
    first.reset();
    SqliteStore after(file);
    EXPECT_EQ(after.Report().status, StoreOpenStatus::Opened);
    EXPECT_EQ(after.GetInt("Coins"), 6);
}

TEST(SqliteStoreTest, FallsBackToMemoryWhenNoFileCanBeCreated) {
    TempDir dir;
    WriteBytes(dir / "blocker", "a file where the folder should be");
    LogCapture log;
    SqliteStore store(dir / "blocker/footfall.db");
    EXPECT_EQ(store.Report().status, StoreOpenStatus::MemoryOnly);
    EXPECT_FALSE(store.Persistent());
    store.SetInt("Coins", 3);
    EXPECT_EQ(store.GetInt("Coins"), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains((dir / "blocker/footfall.db").string()));
    EXPECT_EQ(ReadBytes(dir / "blocker"), "a file where the folder should be");
}

// Writes failing at run time (here: the file size limit) are logged once, the game keeps the
// values, and once writing works again everything assigned meanwhile reaches the file.
TEST(SqliteStoreTest, WriteFailuresAreLoggedOnceAndRecoveredLater) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    const std::string big(1 << 20, 'b');
    const int status = InChild([&] {
        auto check = [](bool ok, int code) {
            if (!ok) _exit(code);
        };
        signal(SIGXFSZ, SIG_IGN);
        SqliteStore store(file);
        store.SetInt("a", 1);
        LogCapture log;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit original = limit;
        limit.rlim_cur = 256 * 1024;
        check(setrlimit(RLIMIT_FSIZE, &limit) == 0, 10);

        store.SetString("big", big);
        store.SetInt("b", 2);
        check(store.GetString("big") == big && store.GetInt("b") == 2, 11);
        check(log.Lines().size() == 1, 12);
        check(log.Contains("could not save") && log.Contains("\"big\""), 13);

        check(setrlimit(RLIMIT_FSIZE, &original) == 0, 14);
        store.SetInt("c", 3);
        check(log.Lines().size() == 2 && log.Contains("accepts writes again"), 15);
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child failed check " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    SqliteStore store(file);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetString("big"), big);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_EQ(store.GetInt("c"), 3);
}


// A save this process may not read is somebody's file, not damage: it stays where it is, byte for
// byte, and the game runs in memory and says so, on screen as well.
TEST(SqliteStoreTest, AFileThatCannotBeReadIsLeftInPlaceAndTheStoreRunsInMemory) {
    TempDir dir;
    const fs::path file = dir / "footfall.db";
    {
        SqliteStore store(file);
        store.SetInt("Coins", 77);
    }
    const std::string before = ReadBytes(file);
    fs::permissions(file, fs::perms::none);
    fs::permissions(dir.Path(), fs::perms(0755));
    const auto filesBefore = FilesIn(dir.Path());
    const int code = AsUnprivileged(dir.Path(), [&] {
        Notices::ResetForTests();
        LogCapture log;
        SqliteStore store(file, kShortWait);
        if (store.Report().status != StoreOpenStatus::MemoryOnly || !store.Report().movedTo.empty()) {
            std::fprintf(stderr, "status %d: %s\n", static_cast<int>(store.Report().status), store.Report().reason.c_str());
            return 1;
        }
        if (log.Lines().size() != 1 || !log.Contains("cannot be read") || !log.Contains(file.string())) return 2;
        store.SetInt("Coins", 5);
        if (store.GetInt("Coins") != 5 || store.Saved()) return 3;
        const auto& notices = Notices::Pending();
        if (notices.size() != 1 || notices[0].text != "Progress will not be saved: the save file cannot be read") return 4;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1 status, 2 log, 3 memory, 4 notice";
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
    EXPECT_EQ(ReadBytes(file), before);
}

// A save that fails for want of room (a full disk, or the file size limit, which must not kill
// the game) is never taken for a saved one: the group of values is kept in memory, the player is
// told, and the values reach the file at the next write or at exit once there is room again.
TEST(SqliteStoreTest, ASaveThatFindsNoRoomIsToldAndRetriedUntilItLands) {
    struct Case {
        const char* name;
        bool tmpfs;          // a 64 KB file system filled up; otherwise the file size limit
        bool retryAtExit;    // otherwise at the next write
    };
    const std::string big(12000, 'b');
    for (const Case c : {Case{"full disk", true, false}, Case{"file size limit", false, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        if (c.tmpfs && ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0) {
            std::fprintf(stderr, "skipping the full-disk case: cannot mount a tmpfs (%s)\n", std::strerror(errno));
            continue;
        }
        const fs::path file = data / "footfall.db";
        const fs::path filler = data / "filler";
        const int status = InChild([&] {
            auto check = [](bool ok, int code) {
                if (!ok) _exit(code);
            };
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit original = limit;
            {
                SqliteStore store(file);
                store.SetInt("Coins", 10);
                check(store.Saved(), 10);
                if (c.tmpfs) {
                    std::ofstream out(filler, std::ios::binary);
                    const std::string block(4096, 'f');
                    while (out.write(block.data(), block.size())) out.flush();
                } else {
                    limit.rlim_cur = 16 * 1024;
                    check(setrlimit(RLIMIT_FSIZE, &limit) == 0, 11);
                }
                Notices::ResetForTests();
                LogCapture log;
                {
                    WriteGroup finish(store);
                    store.SetInt("Coins", 70);
                    store.SetInt("LEVEL_STARS_5", 3);
                    store.SetString("big", big);
                }
                if (store.SaveProblem() != "disk full") std::fprintf(stderr, "problem: %s saved %d\n", store.SaveProblem().c_str(), store.Saved());
                check(!store.Saved() && store.SaveProblem() == "disk full", 12);
                check(store.GetInt("Coins") == 70 && store.GetInt("LEVEL_STARS_5") == 3, 13);
                check(log.Lines().size() == 1 && log.Contains("disk full"), 14);
                check(Notices::Pending().size() == 1 && Notices::Pending()[0].text == "Progress could not be saved: disk full", 15);
                store.SetInt("LEVEL_IS_OPENED_6", 1);  // still no room: not logged again
                check(!store.Saved() && log.Lines().size() == 1 && Notices::Pending().size() == 1, 16);

                if (c.tmpfs)
                    fs::remove(filler);
                else
                    check(setrlimit(RLIMIT_FSIZE, &original) == 0, 17);
                if (!c.retryAtExit) {
                    store.SetInt("Coins", 71);
                    check(store.Saved() && log.Contains("accepts writes again"), 19);
                    check(Notices::Pending().size() == 2 && Notices::Pending()[1].text == "Progress saved", 20);
                }
            }  // closing the store tries once more
            _exit(0);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                    : "failed check " + std::to_string(WEXITSTATUS(status)));
        {
            SqliteStore store(file);
            EXPECT_EQ(store.GetInt("Coins"), c.retryAtExit ? 70 : 71);
            EXPECT_EQ(store.GetInt("LEVEL_STARS_5"), 3);
            EXPECT_EQ(store.GetInt("LEVEL_IS_OPENED_6"), 1);
            EXPECT_TRUE(store.GetString("big") == big) << store.GetString("big").size() << " bytes";
        }
        if (c.tmpfs) ::umount2(data.c_str(), MNT_DETACH);
    }
}

}  // namespace
}  // namespace engine::store
