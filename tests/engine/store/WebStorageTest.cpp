/*
 * Drives PersistedFolder and WebStorage against a scripted page, so frame ends and save results
 * happen exactly where a test puts them. A write calls Changed, which queues work through
 * AfterFrame; EndFrame runs that work, which may call Save, and Complete hands the result back to
 * the folder. The folder reports its state through Publish, and the tests compare that with its
 * own counters. The WebStorage tests put a real SQLite file in a temporary folder on top of the
 * same script.
 */
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/web/WebStorage.h"
#include "engine/store/WriteGroup.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::store::FolderPersistence;
using engine::store::PersistedFolder;
using engine::store::PersistStatus;
using engine::store::SqliteStore;
using engine::store::StoreOpenStatus;
using engine::store::WebStorage;
using engine::store::WriteGroup;

// Matches the whole text, and only among notices still pending. The list is reached statically, so
// tests that use this call ResetForTests first; a notice left by an earlier test could otherwise
// satisfy the check.
bool NoticePosted(const std::string& text) {
    for (const auto& n : engine::Notices::Pending())
        if (n.text == text) return true;
    return false;
}
using engine::store::testing::TempDir;

// The page's side: frames end and saves complete when the test says so.
class ScriptedPersistence final : public FolderPersistence {
public:
    // Set this before constructing the PersistedFolder, as its in-memory state is expected right
    // after construction.
    std::string loadFailure;
    std::vector<std::function<void()>> afterFrame;
    std::vector<std::function<void(const std::string&)>> saves;  // in flight, oldest first
    int started = 0;
    // Holds only the latest Publish; earlier states are overwritten, so check it between steps.
    PersistStatus last;
    std::function<void()> leaving;

    std::string LoadFailure() override { return loadFailure; }
    void AfterFrame(std::function<void()> work) override { afterFrame.push_back(std::move(work)); }
    void Save(std::function<void(const std::string&)> done) override {
        ++started;
        saves.push_back(std::move(done));
    }
    void Publish(const PersistStatus& status) override { last = status; }
    void OnLeaving(std::function<void()> flush) override { leaving = std::move(flush); }

    void EndFrame() {
        // The list is taken out before it runs, so work that calls AfterFrame again lands in the
        // emptied member and waits for the next EndFrame instead of disturbing this loop.
        auto due = std::move(afterFrame);
        afterFrame.clear();
        for (auto& work : due) work();
    }
    void Complete(const std::string& error = {}) {
        // A fatal assertion returns from Complete only; the calling test carries on with its next
        // line.
        ASSERT_FALSE(saves.empty()) << "no save in flight";
        // The callback leaves the queue before it is called, because it may start the next save at
        // once and push to the same vector.
        auto done = std::move(saves.front());
        saves.erase(saves.begin());
        done(error);
    }
};

TEST(PersistedFolderTest, AFramesWritesAreSafeOnceTheSaveStartedAfterItCompletes) {
    engine::LogCapture log;
    ScriptedPersistence page;
    PersistedFolder folder(page);
    EXPECT_TRUE(folder.Durable());

    folder.Changed();
    folder.Changed();
    folder.Changed();
    EXPECT_EQ(page.started, 0) << "nothing is saved in the middle of a frame";
    EXPECT_EQ(page.last.written, 3u) << "a page waiting for the save sees at once that there is one";
    EXPECT_EQ(page.last.saved, 0u);
    page.EndFrame();
    EXPECT_EQ(page.started, 1) << "one save for the frame's three writes";
    EXPECT_TRUE(page.last.saving);
    EXPECT_FALSE(folder.Durable());

    // A write during the save is not in it: the next save starts as soon as this one is over.
    folder.Changed();
    page.EndFrame();
    EXPECT_EQ(page.started, 1) << "saves never overlap";
    page.Complete();
    // Three writes were counted when this save started and the fourth came during it, so
    // completion moves saved to 3 while written stays at 4. That gap keeps Durable false and
    // starts the second save inside Complete, with no further EndFrame.
    EXPECT_EQ(folder.Saved(), 3u);
    EXPECT_EQ(page.last.saved, 3u);
    EXPECT_FALSE(folder.Durable());
    EXPECT_EQ(page.started, 2);
    page.Complete();
    EXPECT_TRUE(folder.Durable());
    EXPECT_EQ(page.last.saved, 4u);
    EXPECT_EQ(page.last.written, 4u);
    EXPECT_FALSE(page.last.saving);
    EXPECT_TRUE(log.Contains("Storage: saved to IndexedDB (write 4"));

    page.EndFrame();
    EXPECT_EQ(page.started, 2) << "a frame without writes saves nothing";
}

TEST(PersistedFolderTest, StorageRefusedAtLoadPlaysInMemoryWithANoticeAndNeverSaves) {
    engine::LogCapture log;
    ScriptedPersistence page;
    page.loadFailure = "SecurityError: The operation is insecure.";
    engine::Notices::ResetForTests();
    PersistedFolder folder(page);
    EXPECT_TRUE(folder.InMemory());
    EXPECT_TRUE(NoticePosted(PersistedFolder::kInMemoryNotice)) << "the game's own notice shows it too";
    EXPECT_TRUE(page.last.inMemory);
    EXPECT_EQ(page.last.notice, PersistedFolder::kInMemoryNotice);
    EXPECT_TRUE(log.Contains("SecurityError"));

    // Tries each route to a save in turn: a write with a frame end, an explicit Flush, and the
    // page's leaving callback.
    folder.Changed();
    page.EndFrame();
    folder.Flush();
    ASSERT_TRUE(page.leaving);
    page.leaving();
    EXPECT_EQ(page.started, 0) << "an empty visit must never replace what an earlier one saved";
}

TEST(PersistedFolderTest, AFailedSaveSaysSoKeepsTryingOnLaterWritesAndClearsOnSuccess) {
    engine::LogCapture log;
    ScriptedPersistence page;
    engine::Notices::ResetForTests();
    PersistedFolder folder(page);
    folder.Changed();
    page.EndFrame();
    page.Complete("QuotaExceededError: The quota has been exceeded.");
    EXPECT_FALSE(folder.Durable());
    EXPECT_EQ(page.last.notice, "Progress could not be saved: storage full");
    EXPECT_TRUE(NoticePosted("Progress could not be saved: storage full"));
    EXPECT_FALSE(page.last.inMemory);
    // The failed write is still unsaved here, yet a frame end without a new Changed does not retry
    // it.
    page.EndFrame();
    EXPECT_EQ(page.started, 1) << "a refusing browser is not asked again in a loop";

    folder.Changed();
    page.EndFrame();
    ASSERT_EQ(page.started, 2) << "the next write tries again";
    // The error name picks the wording: QuotaExceededError gave "storage full" above, while this
    // UnknownError gives "storage refused".
    page.Complete("UnknownError: the disk went away");
    EXPECT_EQ(page.last.notice, "Progress could not be saved: storage refused");

    // Leaving the page tries once more at once; that save takes everything written.
    ASSERT_TRUE(page.leaving);
    // Needs neither a new write nor a frame end: the save starts inside this call. Its success
    // covers both earlier writes, so Durable turns true.
    page.leaving();
    ASSERT_EQ(page.started, 3);
    page.Complete();
    EXPECT_TRUE(folder.Durable());
    EXPECT_EQ(page.last.notice, "");
    EXPECT_TRUE(log.Contains("Storage: progress saved again"));
}

TEST(WebStorageTest, TheGamesWritesReachTheSqliteFileAndAskForASave) {
    TempDir dir;
    ScriptedPersistence page;
    // Declared outside the block so that it outlives the storage, whose closing still counts a
    // write on it.
    PersistedFolder folder(page);
    {
        WebStorage storage(dir.Path(), folder);
        EXPECT_EQ(storage.Report().status, StoreOpenStatus::Created);
        page.EndFrame();
        EXPECT_EQ(page.started, 1) << "a new store file is saved too";
        page.Complete();

        storage.Store().SetInt("COINS", 120);
        storage.Store().SetFloat("OPTIONS_CAMERA_SENSITIVITY", 0.5f);
        storage.Store().SetString("FIRST_LAUNCH_DATE", "01/05/2027 10:00:00");
        storage.Store().DeleteKey("WITH_REVIEW");
        {
            // The game's groups (a finish's coins and stars) are the SQLite store's groups.
            WriteGroup group(storage.Store());
            storage.Store().SetInt("COINS", 120);
            // The value equals the one already stored, but a write inside an open group still
            // counts as pending.
            EXPECT_FALSE(storage.Saved()) << "held until the group ends";
        }
        // True before the frame ends and the second page save starts, so this answers for the
        // store's own file, not for the browser's copy.
        EXPECT_TRUE(storage.Saved());
        EXPECT_EQ(storage.Store().GetInt("COINS"), 120);
        // The total fits one for the new file, four for the separate calls and one for the whole
        // group.
        EXPECT_EQ(storage.Folder().Written(), 6u);
        page.EndFrame();
        EXPECT_EQ(page.started, 2);
        page.Complete();
    }
    EXPECT_EQ(folder.Written(), 7u) << "closing the store rewrites its file, which is saved too";
    // What the page saves is the file itself: a plain SqliteStore reads every value back.
    SqliteStore reopened(dir.Path() / "footfall.db");
    EXPECT_EQ(reopened.GetInt("COINS"), 120);
    EXPECT_EQ(reopened.GetFloat("OPTIONS_CAMERA_SENSITIVITY"), 0.5f);
    EXPECT_EQ(reopened.GetString("FIRST_LAUNCH_DATE"), "01/05/2027 10:00:00");
}

TEST(WebStorageTest, AForeignSavedFileIsKeptAsideInTheFolderAndSavedWithIt) {
    engine::LogCapture log;
    TempDir dir;
    // Must be in place before WebStorage is constructed, since the constructor opens footfall.db
    // and decides there to move it aside.
    engine::store::testing::WriteBytes(dir.Path() / "footfall.db", "not a store, left by something else");
    ScriptedPersistence page;
    PersistedFolder folder(page);
    WebStorage storage(dir.Path(), folder);
    ASSERT_EQ(storage.Report().status, StoreOpenStatus::MovedAside);
    EXPECT_EQ(engine::store::testing::ReadBytes(storage.Report().movedTo), "not a store, left by something else");
    EXPECT_EQ(storage.Report().movedTo.parent_path(), dir.Path()) << "the copy stays in the saved folder";
    page.EndFrame();
    EXPECT_EQ(page.started, 1) << "the move and the fresh store are saved at once";
}

}  // namespace
