#pragma once
// Makes the writes to a store during its lifetime one change on the device: a process killed, or a
// disk that fills up, in the middle of them leaves the file with all of them or none. Reads see
// each write at once, as outside a group. Groups nest: the outermost one saves.
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

namespace engine::store {

class WriteGroup {
public:
    explicit WriteGroup(KeyValueStore& store = Store::Current()) : _store(store) { _store.BeginGroup(); }
    ~WriteGroup() { _store.EndGroup(); }
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

private:
    KeyValueStore& _store;
};

}  // namespace engine::store
