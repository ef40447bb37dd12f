/*
 * Backs the raw store operations with a hash map; Find returns a pointer into it, and Put
 * overwrites an existing entry whatever its kind.
 */
#include "engine/store/MemoryStore.h"

namespace engine::store {

const StoreValue* MemoryStore::Find(const std::string& key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

void MemoryStore::Put(const std::string& key, StoreValue value) { _entries.insert_or_assign(key, std::move(value)); }

void MemoryStore::Erase(const std::string& key) { _entries.erase(key); }

void MemoryStore::EraseAll() { _entries.clear(); }

}  // namespace engine::store
