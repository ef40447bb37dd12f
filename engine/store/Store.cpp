/*
 * Holds one unowned pointer to the current store and resolves null, on each access, to a memory
 * store built on first use.
 */
#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"

namespace engine::store {

KeyValueStore* Store::_current = nullptr;

namespace {
KeyValueStore& Fallback() {
    static MemoryStore fallback;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log().warn("Store: no store installed; using an in-memory store, nothing will be saved");
    }
    return fallback;
}
}  // namespace

KeyValueStore& Store::Current() { return _current ? *_current : Fallback(); }

void Store::SetCurrent(KeyValueStore* store) { _current = store; }

Store::Scope::Scope(KeyValueStore& store) : _previous(_current) { _current = &store; }

// Scopes must end in reverse order of creation, or an outdated pointer is put back.
Store::Scope::~Scope() { _current = _previous; }

}  // namespace engine::store
