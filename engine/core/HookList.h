#pragma once
// The live components that override one per-frame hook. Removal leaves a hole that the next
// pass compacts, so components may come and go while the list is being walked; components
// added during a walk wait for the next one.
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

class HookList {
public:
    explicit HookList(int slot) : _slot(slot) {}

    void Add(Component* c) {
        c->_listSlot[_slot] = static_cast<std::int32_t>(_items.size());
        _items.push_back(c);
        ++_count;
    }
    // Room for `extra` more components than it holds now.
    void Reserve(std::size_t extra) { _items.reserve(_items.size() + extra); }
    void Remove(Component* c) {
        std::int32_t& i = c->_listSlot[_slot];
        if (i < 0) return;
        _items[static_cast<std::size_t>(i)] = nullptr;
        i = -1;
        _holes = true;
        --_count;
    }

    template <class F>
    void Dispatch(F&& call) {
        ++_walking;
        const std::size_t n = _items.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = _items[i];
            if (c && c->_started) call(c);
        }
        --_walking;
        if (_walking == 0 && _holes) Compact();
    }

    std::size_t Count() const { return _count; }

private:
    void Compact() {
        std::size_t w = 0;
        for (Component* c : _items) {
            if (!c) continue;
            c->_listSlot[_slot] = static_cast<std::int32_t>(w);
            _items[w++] = c;
        }
        _items.resize(w);
        _holes = false;
    }

    int _slot;
    std::vector<Component*> _items;
    std::size_t _count = 0;
    int _walking = 0;
    bool _holes = false;
};

}  // namespace engine
