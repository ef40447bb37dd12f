/*
 * Drops at most one random loot template where the object stands when its combat entity dies.
 * OnStart subscribes Spawn to the death callback and OnDestroy removes it.
 */
#include "game/flow/LootSpawner.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/Blueprint.h"
#include "game/core/Utility.h"

namespace game::flow {

void LootSpawner::OnReset() { entity = GetObject().GetComponent<combat::Entity>(); }

void LootSpawner::OnStart() {
    if (combat::Entity* e = entity.Get()) {
        e->OnDeadCallback.Add<&LootSpawner::Spawn>(this);
        // Remembers the entity actually subscribed to, since the public entity field may change
        // later.
        _subscribed = e;
    }
}

void LootSpawner::OnDestroy() {
    if (combat::Entity* e = _subscribed.Get()) e->OnDeadCallback.Remove<&LootSpawner::Spawn>(this);
}

void LootSpawner::Spawn() {
    const float draw = engine::Random::Global().Range(0.0f, 100.0f);
    // Chance is a percentage: at 25, a draw of 30 drops nothing.
    if (draw > chance || lootTemplates.empty()) return;
    const engine::data::TemplateRef& loot = core::GetRandom(lootTemplates);
    if (!loot) return;
    const auto& objects = loot->GetBlueprint().objects;
    // Takes the rotation of the template's first object, or identity if it has none, since only
    // the position comes from the spawner.
    const glm::quat rotation = objects.empty() ? glm::quat(1, 0, 0, 0) : objects.front().rotation;
    loot->Instantiate(GetWorld(), GetTransform().Position(), rotation);
}

}  // namespace game::flow
