/*
 * Passes each write to the SQLite store first and marks the folder changed after it, so the mark
 * never comes ahead of the write it stands for.
 */
#include "engine/store/web/WebStorage.h"

#include "engine/store/DataFolder.h"

#include <type_traits>

namespace engine::store {

WebStorage::WebStorage(const std::filesystem::path& dataFolder, PersistedFolder& folder)
    : _folder(folder), _sqlite(DataFolder::StoreFile(dataFolder)), _store(_sqlite, _folder) {
    // A new file, or one moved aside for a fresh one, is saved like any write.
    if (Report().status == StoreOpenStatus::Created || Report().status == StoreOpenStatus::MovedAside) _folder.Changed();
}

void WebStorage::SavedStore::Put(const std::string& key, StoreValue value) {
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The setter is chosen at compile time; a type that is neither int32 nor float goes to
            // SetString.
            if constexpr (std::is_same_v<T, std::int32_t>)
                _inner.SetInt(key, v);
            else if constexpr (std::is_same_v<T, float>)
                _inner.SetFloat(key, v);
            else
                _inner.SetString(key, v);
        },
        value);
    _folder.Changed();
}

void WebStorage::SavedStore::Erase(const std::string& key) {
    _inner.DeleteKey(key);
    _folder.Changed();
}

void WebStorage::SavedStore::EraseAll() {
    _inner.DeleteAll();
    _folder.Changed();
}

void WebStorage::SavedStore::BeginGroup() {
    // Only the outermost begin opens a group: begin, begin, end, end takes the depth through 1, 2,
    // 1, 0.
    if (_depth++ == 0) _group.emplace(_inner);
}

void WebStorage::SavedStore::EndGroup() {
    // An unmatched end is ignored, so the depth stays at 0 and the next begin still opens a group.
    if (_depth > 0 && --_depth == 0) _group.reset();
}

}  // namespace engine::store
