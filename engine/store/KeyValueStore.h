#pragma once
// The persistent key-value store the game keeps its progress and options in.
//
// A flat map from a text key to exactly one value of one of three kinds: int32, float32 or UTF-8
// text. Writing a key replaces its value and its kind. A typed read returns the stored value only
// when the key holds that kind; a missing key, or a key holding another kind, gives the caller's
// default. Values are never converted between kinds. Keys are compared byte for byte, so they are
// case-sensitive. Writes are readable at once.
//
// The public operations are non-virtual and carry the kind rules once for every implementation;
// an implementation supplies only the raw entry operations below. Stores are used from one thread
// (the main thread) and never throw into the game: failures are logged by the implementation.
//
// Writes that belong together (a level's finish: coins, stars and the next level's unlock) are
// made inside a WriteGroup (WriteGroup.h): each is readable at once as always, and they reach the
// device together, all of them or none.
//
// Implementations: MemoryStore (tests, fallback), SqliteStore (the device file).
// The store the game's managers read is reached through Store::Current() (Store.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine::store {

// One stored value; the alternative is the value's kind.
using StoreValue = std::variant<std::int32_t, float, std::string>;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Typed reads: the stored value if `key` holds that kind, otherwise `def`.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = {}) const;
    bool HasKey(const std::string& key) const { return Find(key) != nullptr; }

    // Writes: replace the value and kind of `key`.
    void SetInt(const std::string& key, int value) { Put(key, StoreValue(std::in_place_index<0>, value)); }
    void SetFloat(const std::string& key, float value) { Put(key, StoreValue(std::in_place_index<1>, value)); }
    void SetString(const std::string& key, std::string_view value) {
        Put(key, StoreValue(std::in_place_index<2>, value));
    }
    // Removing a missing key does nothing.
    void DeleteKey(const std::string& key) { Erase(key); }
    void DeleteAll() { EraseAll(); }

    // The raw entry for `key`, or null when absent. Valid until the next write to this store.
    virtual const StoreValue* Find(const std::string& key) const = 0;

protected:
    friend class WriteGroup;
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = default;
    KeyValueStore& operator=(const KeyValueStore&) = default;

    virtual void Put(const std::string& key, StoreValue value) = 0;
    virtual void Erase(const std::string& key) = 0;
    virtual void EraseAll() = 0;
    // Groups nest; the writes between the outermost Begin and its End are saved as one. A store
    // that saves nothing ignores them.
    virtual void BeginGroup() {}
    virtual void EndGroup() {}
};

}  // namespace engine::store
