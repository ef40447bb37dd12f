#pragma once
// The process-wide current store: the one the game's static managers read and write.
//
// The application opens its SqliteStore at start-up, installs it with SetCurrent and keeps it
// alive until after the last frame; tests install a MemoryStore with a Store::Scope. The accessor
// never owns the store. Until something is installed, Current() is a process-wide MemoryStore
// (logged once), so a forgotten install loses progress visibly instead of crashing.
#include "engine/store/KeyValueStore.h"

namespace engine::store {

class Store {
public:
    // The installed store, or the built-in memory fallback.
    static KeyValueStore& Current();
    // Installs `store` (not owned; must outlive its use). Null goes back to the fallback.
    static void SetCurrent(KeyValueStore* store);

    // Installs a store for its lifetime and puts the previous one back afterwards.
    class Scope {
    public:
        explicit Scope(KeyValueStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KeyValueStore* _previous;
    };

private:
    static KeyValueStore* _current;
};

}  // namespace engine::store
