#pragma once
// The store of the platform the game is built for, as the application keeps it for its whole
// run: on the desktop the SqliteStore file in the data folder; in a browser page the same store
// in the page's data folder, saved to IndexedDB after the frames that write it (WebStorage). The
// build picks the implementation of Open; the application only sees this interface.
//
//   auto store = PlatformStore::Open(dataFolder);
//   Store::Scope scope(store->Store());
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"

#include <filesystem>
#include <memory>

namespace engine::store {

class PlatformStore {
public:
    // Never throws and never leaves the game without a store (see SqliteStore).
    static std::unique_ptr<PlatformStore> Open(const std::filesystem::path& dataFolder);
    virtual ~PlatformStore() = default;
    virtual KeyValueStore& Store() = 0;
    virtual const StoreOpenReport& Report() const = 0;
    // Tries once more to save what a failed write left in memory (see SqliteStore::Flush); false
    // while it is still not saved.
    virtual bool Flush() = 0;
};

}  // namespace engine::store
