/*
 * Issues and revokes slots in the handle table, reusing freed ones through a list linked by
 * nextFree, where index 0 marks the end.
 */
#include "engine/core/Handle.h"

namespace engine {

HandleTable& HandleTable::Instance() {
    static HandleTable table;
    return table;
}

HandleId HandleTable::Issue(Handled* target) {
    std::uint32_t index = _freeHead;
    if (index != 0) {
        _freeHead = _slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].target = target;
    return {index, _slots[index].generation};
}

void HandleTable::Revoke(HandleId id) {
    if (id.index == 0 || id.index >= _slots.size()) return;
    Slot& s = _slots[id.index];
    // Ignores stale ids, which could otherwise free a slot that now belongs to another target.
    if (s.generation != id.generation) return;
    s.target = nullptr;
    ++s.generation;
    s.nextFree = _freeHead;
    _freeHead = id.index;
}

}  // namespace engine
