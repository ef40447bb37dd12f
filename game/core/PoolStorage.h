#pragma once
// PoolStorage: the run's registry of pools, one per template, so every gun and enemy that
// fires the same bullet shares one pool. Pools belong to the scene they were made in: their
// containers sit under one scene object named "Pools", and once that object is gone (its scene
// was replaced) the registry forgets the old pools and builds new ones on demand.
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/data/Template.h"
#include "game/core/IPool.h"
#include "game/core/Pool.h"

#include <memory>
#include <unordered_map>

namespace game::core {

class PoolStorage {
public:
    using TemplateRef = std::shared_ptr<const engine::data::Template>;
    using PoolMap = std::unordered_map<const engine::data::Template*, std::unique_ptr<IPool>>;

    static PoolMap& Pools();

    // The "Pools" object of the current scene, made (and the registry cleared) when there is none.
    static engine::Transform* LocalParent();

    // The template's pool, made with count elements when there is none yet or when the one there
    // lost its elements with its scene. The first request fixes the element type, count and
    // limit. nullptr for a missing template or one already pooled with another element type.
    template <class T>
    static Pool<T>* CreatePool(int count, const TemplateRef& templ, bool isLimited) {
        if (!templ) return nullptr;
        PoolMap& pools = Pools();
        if (auto it = pools.find(templ.get()); it != pools.end()) {
            if (!it->second->IsEmpty()) {
                auto* pool = dynamic_cast<Pool<T>*>(it->second.get());
                if (!pool) engine::Log().error("{}: pooled already with another element type", templ->Path());
                return pool;
            }
            pools.erase(it);
        }
        engine::Transform* parent = LocalParent();
        auto pool = std::make_unique<Pool<T>>(count, templ, isLimited, parent);
        Pool<T>* raw = pool.get();
        Pools()[templ.get()] = std::move(pool);
        return raw;
    }

private:
    static engine::Ref<engine::Object>& localParent();
};

}  // namespace game::core
