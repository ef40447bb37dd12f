#pragma once
// A KeyValueStore that lives only in memory: the store tests install, and the fallback when no
// file can be used. Same kind rules as every store; nothing survives the object.
#include "engine/store/KeyValueStore.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine::store {

class MemoryStore final : public KeyValueStore {
public:
    using Entries = std::unordered_map<std::string, StoreValue>;

    MemoryStore() = default;
    explicit MemoryStore(Entries entries) : _entries(std::move(entries)) {}

    const StoreValue* Find(const std::string& key) const override;

    const Entries& All() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }

private:
    void Put(const std::string& key, StoreValue value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;

    Entries _entries;
};

}  // namespace engine::store
