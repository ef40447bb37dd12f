/*
 * Splits an enemy's blow into a start and a hit. CanRun reads the cooldown and the detector and
 * changes nothing. OnDamage aims afresh at the target's present centre and leaves the hit to
 * Damager, so a blow that was allowed to start can still miss.
 */
#include "game/ai/MeleeAttackAIAction.h"

#include "engine/math/VectorMath.h"
#include "game/ai/Detector.h"
#include "game/ai/EntityBrain.h"
#include "game/combat/Damager.h"
#include "game/audio/AudioManager.h"

namespace game::ai {

void MeleeAttackAIAction::Describe(engine::data::Fields<MeleeAttackAIAction>& f) {
    f.Base<AIAction>();
    f("Distance", &MeleeAttackAIAction::Distance)("AnimationKey", &MeleeAttackAIAction::AnimationKey)(
        "LayerMask", &MeleeAttackAIAction::LayerMask)("DamageInfo", &MeleeAttackAIAction::DamageInfo)(
        "hitAudioList", &MeleeAttackAIAction::hitAudioList);
    // The content name leads to DamageEvent, not OnDamage, so a call by name must first pass
    // OwnsEvent.
    f.Method("OnDamage", &MeleeAttackAIAction::DamageEvent);
}

bool MeleeAttackAIAction::CanRun() const {
    // Tested before the sight check, so no raycast is spent while the timer runs.
    if (rateTimer != 0.0f) return false;
    EntityBrain* brain = Brain.Get();
    Detector* eyes = brain ? brain->detector.Get() : nullptr;
    return eyes && eyes->CheckRaycastAll(Distance);
}

void MeleeAttackAIAction::OnDamage() {
    EntityBrain* brain = Brain.Get();
    Detector* eyes = brain ? brain->detector.Get() : nullptr;
    combat::Entity* target = brain ? brain->target.Get() : nullptr;
    if (!eyes || !target) return;
    const glm::vec3 from = eyes->DetectorPosition();
    const combat::Ray ray{from, engine::math::Normalize(glm::vec3(target->Center() - from))};
    float released = 0.0f;
    bool withCollision = false;
    combat::Damager::RayDamage(DamageInfo, ray, Distance, LayerMask.bits, released, withCollision);
    if (withCollision && hitAudioList) audio::AudioManager::PlaySound(hitAudioList->GetRandom());
}

}  // namespace game::ai
