#pragma once
// Where a page keeps its data folder between visits: the browser side of PersistedFolder.
// BrowserFolderPersistence copies the folder to and from IndexedDB; tests script their own.
#include <cstdint>
#include <functional>
#include <string>

namespace engine::store {

// What the page shows and what a test can wait on (window.footfallStorage in the browser).
struct PersistStatus {
    std::uint64_t written = 0;  // writes acknowledged so far
    std::uint64_t saved = 0;    // of those, the ones known to be in durable storage
    bool saving = false;        // a save is in flight
    bool inMemory = false;      // storage refused at load: nothing is saved this visit
    std::string notice;         // shown on the page while not empty
};

class FolderPersistence {
public:
    virtual ~FolderPersistence() = default;

    // Why the folder's saved contents could not be loaded before start-up; empty when they were
    // (also when there was nothing saved yet). Asked once, before the store opens.
    virtual std::string LoadFailure() = 0;
    // Runs `work` once, when the frame now running is over.
    virtual void AfterFrame(std::function<void()> work) = 0;
    // Copies the whole folder to durable storage in one transaction, so the copy there is either
    // the old one or the new one; `done` is called later with "" or why not (the browser's error
    // name first, "QuotaExceededError: ...").
    virtual void Save(std::function<void(const std::string& error)> done) = 0;
    virtual void Publish(const PersistStatus& status) = 0;
    // `flush` (empty: none) runs when the page is hidden or closed, so a player leaving mid-save
    // gets that save started at once.
    virtual void OnLeaving(std::function<void()> flush) = 0;
};

}  // namespace engine::store
