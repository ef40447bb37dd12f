/*
 * Typed reads built on the virtual Find: get_if yields null for another kind, so a missing key and
 * a mismatched one both end in the default. A key holding int 5 makes GetFloat return `def`.
 */
#include "engine/store/KeyValueStore.h"

namespace engine::store {

int KeyValueStore::GetInt(const std::string& key, int def) const {
    const StoreValue* value = Find(key);
    const auto* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? *i : def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    const StoreValue* value = Find(key);
    const auto* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : def;
}

std::string KeyValueStore::GetString(const std::string& key, std::string def) const {
    const StoreValue* value = Find(key);
    const auto* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::move(def);
}

}  // namespace engine::store
