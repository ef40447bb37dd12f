#pragma once
// The game's store in a browser page: the same SqliteStore as on the desktop, its file in the
// page's data folder, and every acknowledged write saved with the folder (PersistedFolder says
// when it is safe). A damaged or foreign file is moved aside inside the folder exactly as on the
// desktop, and the copy is saved with it: kept, never deleted.
//
//   WebStorage storage(dataFolder, BrowserFolderPersistence::PageFolder());
//   Store::Scope scope(storage.Store());
//
// The folder (not owned) must outlive the storage.
// Not copyable or movable: Store::Current() may point at it.
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/WriteGroup.h"
#include "engine/store/web/PersistedFolder.h"

#include <filesystem>
#include <optional>

namespace engine::store {

class WebStorage {
public:
    WebStorage(const std::filesystem::path& dataFolder, PersistedFolder& folder);
    WebStorage(const WebStorage&) = delete;
    WebStorage& operator=(const WebStorage&) = delete;

    KeyValueStore& Store() { return _store; }
    PersistedFolder& Folder() { return _folder; }
    const StoreOpenReport& Report() const { return _sqlite.Report(); }
    // The SQLite file holds every value assigned (none waits in an open group or for a retry).
    bool Saved() const { return _sqlite.Saved(); }
    // The store's last try at a failed save; the folder is saved after it.
    bool Flush() {
        const bool saved = _sqlite.Flush();
        _folder.Changed();
        return saved;
    }

private:
    // Writes through to the SQLite store, then marks the folder changed.
    class SavedStore final : public KeyValueStore {
    public:
        SavedStore(KeyValueStore& inner, PersistedFolder& folder) : _inner(inner), _folder(folder) {}
        const StoreValue* Find(const std::string& key) const override { return _inner.Find(key); }

    private:
        void Put(const std::string& key, StoreValue value) override;
        void Erase(const std::string& key) override;
        void EraseAll() override;
        // A group of the game's writes is the SQLite store's group too.
        void BeginGroup() override;
        void EndGroup() override;
        KeyValueStore& _inner;
        PersistedFolder& _folder;
        std::optional<WriteGroup> _group;
        int _depth = 0;
    };

    // Closing the SQLite store folds its log into the file: that is saved too. Declared before
    // the store, so it runs after the store has closed.
    struct SaveOnClose {
        PersistedFolder& folder;
        ~SaveOnClose() { folder.Changed(); }
    };

    PersistedFolder& _folder;
    SaveOnClose _saveOnClose{_folder};
    SqliteStore _sqlite;
    SavedStore _store;
};

}  // namespace engine::store
