#pragma once
// An enemy's voice: a sound from hitAudioList when a hit hurts it but leaves it alive, one from
// deathAudioList when it dies, both through its brain's audio source.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/combat/Entity.h"
#include "game/audio/AudioClipList.h"

namespace game::ai {

class EntityBrain;

class EntitySounds : public engine::Component {
public:
    engine::Ref<EntityBrain> brain;
    engine::data::AssetRef<audio::AudioClipList> hitAudioList;
    engine::data::AssetRef<audio::AudioClipList> deathAudioList;

    void OnHealthChanged();
    void OnDead();

    void OnStart() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<EntitySounds>& f);

private:
    engine::Ref<combat::Entity> _entity;
    float _health = 0.0f;
};

}  // namespace game::ai
