#pragma once
// Weak identity for engine-owned things (objects, components). Every Handled gets a slot in one
// process-wide table; destroying it bumps the slot's generation, so old handles read as absent
// without ever touching freed memory.
#include <cstdint>
#include <vector>

namespace engine {

struct HandleId {
    std::uint32_t index = 0;  // 0 is never issued: a default handle is absent
    std::uint32_t generation = 0;
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

class Handled;

class HandleTable {
public:
    static HandleTable& Instance();
    HandleId Issue(Handled* target);
    void Revoke(HandleId id);
    Handled* Resolve(HandleId id) const {
        if (id.index == 0 || id.index >= _slots.size()) return nullptr;
        const Slot& s = _slots[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    struct Slot {
        Handled* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
    };
    HandleTable() { _slots.resize(1); }
    std::vector<Slot> _slots;
    std::uint32_t _freeHead = 0;
};

// Base of everything a Ref<T> can point at.
class Handled {
public:
    Handled() : _handle(HandleTable::Instance().Issue(this)) {}
    virtual ~Handled() { RevokeHandle(); }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    HandleId Handle() const { return _handle; }

protected:
    // After this, every handle to this instance reads as absent. Idempotent.
    void RevokeHandle() {
        if (_handle.index != 0) {
            HandleTable::Instance().Revoke(_handle);
            _handle = {};
        }
    }

private:
    HandleId _handle;
};

}  // namespace engine
