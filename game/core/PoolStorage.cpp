/*
 * Keeps the registry and its parent object in function-local statics, built on first use.
 * LocalParent ties the two together, since a new parent empties the registry.
 */
#include "game/core/PoolStorage.h"

#include "engine/core/World.h"

namespace game::core {

PoolStorage::PoolMap& PoolStorage::Pools() {
    static PoolMap pools;
    return pools;
}

engine::Ref<engine::Object>& PoolStorage::localParent() {
    static engine::Ref<engine::Object> parent;
    return parent;
}

engine::Transform* PoolStorage::LocalParent() {
    engine::Ref<engine::Object>& parent = localParent();
    if (!parent) {
        parent = engine::World::Require().CreateObject("Pools")->GetRef();
        // Clearing destroys the old pools, whose destructors detach surviving elements. It also
        // invalidates iterators into the map, so look entries up again after calling LocalParent.
        Pools().clear();
    }
    return &parent->GetTransform();
}

void PoolStorage::ResetForTests() {
    Pools().clear();
    localParent() = nullptr;
}

}  // namespace game::core
