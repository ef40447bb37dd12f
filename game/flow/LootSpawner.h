#pragma once
// LootSpawner: beside an entity (an enemy), drops one random loot template where it stands each
// time the entity dies, with a chance in percent. The draw is made on every death, even with no
// loot to pick from; an empty list then drops nothing.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "game/combat/Entity.h"

#include <vector>

namespace game::flow {

class LootSpawner final : public engine::Component {
public:
    engine::Ref<combat::Entity> entity;
    float chance = 0.0f;  // percent, 0…100
    std::vector<engine::data::TemplateRef> lootTemplates;

    void Spawn();

    void OnReset();
    void OnStart() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<LootSpawner>& f) {
        f("entity", &LootSpawner::entity)("chance", &LootSpawner::chance, 0.0f)("lootTemplates", &LootSpawner::lootTemplates);
    }

private:
    engine::Ref<combat::Entity> _subscribed;  // the entity may go first: a handle, not a Subscription
};

}  // namespace game::flow
