/*
 * Tells a hurt from a heal by comparing health values, since the change notification carries no
 * amount. OnStart takes the first health value as the baseline and subscribes both handlers;
 * OnDestroy removes them through the same stored entity reference, if the entity still exists.
 */
#include "game/ai/EntitySounds.h"

#include "game/ai/EntityBrain.h"

namespace game::ai {

void EntitySounds::Describe(engine::data::Fields<EntitySounds>& f) {
    f.Required("brain", &EntitySounds::brain)("hitAudioList", &EntitySounds::hitAudioList)(
        "deathAudioList", &EntitySounds::deathAudioList);
}

void EntitySounds::OnStart() {
    EntityBrain* b = brain.Get();
    combat::Entity* e = b ? b->entity.Get() : nullptr;
    if (!e) return;
    _entity = e;
    _health = e->Health();
    e->OnChangedHealth.Add<&EntitySounds::OnHealthChanged>(this);
    e->OnDeadCallback.Add<&EntitySounds::OnDead>(this);
}

void EntitySounds::OnDestroy() {
    if (combat::Entity* e = _entity.Get()) {
        e->OnChangedHealth.Remove<&EntitySounds::OnHealthChanged>(this);
        e->OnDeadCallback.Remove<&EntitySounds::OnDead>(this);
    }
}

void EntitySounds::OnHealthChanged() {
    combat::Entity* e = _entity.Get();
    if (!e) return;
    const float health = e->Health();
    // A drop from 50 to 30 sounds here; a drop from 30 to 0 is left to OnDead.
    if (health < _health && health > 0.0f && hitAudioList)
        if (EntityBrain* b = brain.Get()) b->PlayAudioRandom(*hitAudioList);
    // Stored after a heal too, so the next hit is measured from the raised value.
    _health = health;
}

void EntitySounds::OnDead() {
    if (!deathAudioList) return;
    if (EntityBrain* b = brain.Get()) b->PlayAudioRandom(*deathAudioList);
}

}  // namespace game::ai
