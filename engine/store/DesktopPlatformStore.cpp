// The desktop build's PlatformStore: the SqliteStore file itself.
#include "engine/store/DataFolder.h"
#include "engine/store/PlatformStore.h"

namespace engine::store {
namespace {

// Owns the SqliteStore and forwards to it; the reference from Store() is valid only while this
// object lives.
class DesktopStore final : public PlatformStore {
public:
    explicit DesktopStore(const std::filesystem::path& dataFolder) : _store(DataFolder::StoreFile(dataFolder)) {}
    KeyValueStore& Store() override { return _store; }
    const StoreOpenReport& Report() const override { return _store.Report(); }
    bool Flush() override { return _store.Flush(); }

private:
    SqliteStore _store;
};

}  // namespace

// Takes the folder, not the file: StoreFile appends footfall.db to it. The caller owns the
// returned store.
std::unique_ptr<PlatformStore> PlatformStore::Open(const std::filesystem::path& dataFolder) {
    return std::make_unique<DesktopStore>(dataFolder);
}

}  // namespace engine::store
