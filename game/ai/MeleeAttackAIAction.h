#pragma once
// A blow: it may start when the cooldown is over and the detector has a clear line of sight to
// the player within Distance. Its attack plays on layer 1 from the start; at the hit moment
// (OnDamage) a ray from the detector toward the player's centre deals DamageInfo to what it
// strikes first in LayerMask, and a hit sound plays if it struck anything at all.
#include "engine/data/LayerMask.h"
#include "game/ai/AIAction.h"
#include "game/combat/DamageInfo.h"
#include "game/audio/AudioClipList.h"

#include <string>

namespace game::ai {

class MeleeAttackAIAction : public AIAction {
public:
    float Distance = 0.0f;
    std::string AnimationKey;
    engine::data::LayerMask LayerMask;
    combat::DamageInfo DamageInfo;
    engine::data::AssetRef<audio::AudioClipList> hitAudioList;

    bool CanRun() const override;
    void UpdateAction(float dt) override { ChaseTarget(dt); }
    void OnRun() override { PlayWatched(AnimationKey, 1, true); }
    void OnFinish() override { Finish(); }
    void OnDamage();

    static void Describe(engine::data::Fields<MeleeAttackAIAction>& f);

private:
    void DamageEvent() {
        if (OwnsEvent()) OnDamage();
    }
};

}  // namespace game::ai
