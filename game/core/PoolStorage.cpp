/*
 * Keeps the pool registry and its scene container in the world's run state, so both end with the
 * run.
 */
#include "game/core/PoolStorage.h"

#include "engine/core/World.h"

namespace game::core {

namespace {
struct PoolRun {
    PoolStorage::PoolMap pools;
    engine::Ref<engine::Object> parent;
};
PoolRun& PoolRunState() { return engine::World::Require().RunState<PoolRun>(); }
}  // namespace

PoolStorage::PoolMap& PoolStorage::Pools() { return PoolRunState().pools; }

engine::Ref<engine::Object>& PoolStorage::localParent() { return PoolRunState().parent; }

engine::Transform* PoolStorage::LocalParent() {
    engine::Ref<engine::Object>& parent = localParent();
    if (!parent) {
        parent = engine::World::Require().CreateObject("Pools")->GetRef();
        // The old pools' elements sat under the container that is gone, so they are forgotten
        // before new ones register.
        Pools().clear();
    }
    return &parent->GetTransform();
}


}  // namespace game::core
