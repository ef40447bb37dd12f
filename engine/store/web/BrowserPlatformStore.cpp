// The web build's PlatformStore: WebStorage in the page's folder.
#include "engine/store/PlatformStore.h"
#include "engine/store/web/BrowserFolderPersistence.h"
#include "engine/store/web/WebStorage.h"

namespace engine::store {
namespace {

class PageStore final : public PlatformStore {
public:
    explicit PageStore(const std::filesystem::path& dataFolder)
        : _storage(dataFolder, BrowserFolderPersistence::PageFolder()) {}
    KeyValueStore& Store() override { return _storage.Store(); }
    const StoreOpenReport& Report() const override { return _storage.Report(); }
    bool Flush() override { return _storage.Flush(); }

private:
    WebStorage _storage;
};

}  // namespace

std::unique_ptr<PlatformStore> PlatformStore::Open(const std::filesystem::path& dataFolder) {
    return std::make_unique<PageStore>(dataFolder);
}

}  // namespace engine::store
