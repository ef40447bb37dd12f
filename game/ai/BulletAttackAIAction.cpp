/*
 * Fires bursts of pooled bullets in time with an attack clip. OnRun starts the Attack routine,
 * which plays the clip and waits on isAttacked; the clip's events come back through OnDamage,
 * which fires, and OnFinish, which lets the routine go on. The routine itself calls Finish after
 * the last round, so the cooldown counts from there.
 */
#include "game/ai/BulletAttackAIAction.h"

#include "engine/math/Rotation.h"
#include "engine/math/VectorMath.h"
#include "game/ai/Detector.h"
#include "game/ai/EntityBrain.h"
#include "game/core/PoolStorage.h"

namespace game::ai {

void BulletAttackAIAction::Describe(engine::data::Fields<BulletAttackAIAction>& f) {
    f.Base<AIAction>();
    f("attackCount", &BulletAttackAIAction::attackCount, 0)("shootCount", &BulletAttackAIAction::shootCount, 1)(
        "preAttackDelay", &BulletAttackAIAction::preAttackDelay, 0.3f)("spreadRadius", &BulletAttackAIAction::spreadRadius, 0.0f)(
        "Distance", &BulletAttackAIAction::Distance, 0.0f)("AnimationKey", &BulletAttackAIAction::AnimationKey)(
        "DamageInfo", &BulletAttackAIAction::DamageInfo)("directionOnTarget", &BulletAttackAIAction::directionOnTarget, true)(
        "bulletEnds", &BulletAttackAIAction::bulletEnds)
        .Required("bulletTemplate", &BulletAttackAIAction::bulletTemplate);
    f.Method("OnDamage", &BulletAttackAIAction::DamageEvent);
}

void BulletAttackAIAction::OnCreate() {
    if (EntityBrain* brain = Brain.Get()) DamageInfo.Init(brain->entity.Get());
}

void BulletAttackAIAction::OnStart() { _pool = core::PoolStorage::CreatePool<player::Bullet>(50, bulletTemplate, false); }

bool BulletAttackAIAction::CanRun() const {
    // The cooldown is tested first, so no ray is cast while it runs.
    if (rateTimer != 0.0f) return false;
    EntityBrain* brain = Brain.Get();
    Detector* eyes = brain ? brain->detector.Get() : nullptr;
    return eyes && eyes->CheckRaycastAll(Distance);
}

void BulletAttackAIAction::OnRun() { StartRoutine(Attack()); }

engine::Routine BulletAttackAIAction::Attack() {
    co_await engine::Seconds{preAttackDelay};
    // With attackCount 3 the clip plays three times, from its start each time; with the default 0
    // the action only waits out the delay and finishes without a shot.
    for (int i = 0; i < attackCount; ++i) {
        PlayOwned(AnimationKey, 1, true);
        isAttacked = true;
        while (isAttacked) co_await engine::EndOfFrame{};
    }
    Finish();
}

glm::vec3 BulletAttackAIAction::SpreadDirection(const glm::vec3& base) {
    const glm::vec2 c = _random->InsideUnitCircle();
    // With spreadRadius 10 and the circle point (1, 0) the look vector is (10, 0, 100), a turn of
    // about 5.7 degrees; a radius of 0 adds no turn.
    const glm::quat spread = engine::math::LookRotation(glm::vec3(c.x * spreadRadius, c.y * spreadRadius, 100.0f));
    return engine::math::Normalize(glm::vec3(spread * base));
}

void BulletAttackAIAction::OnDamage() {
    EntityBrain* brain = Brain.Get();
    if (!brain || !_pool || bulletEnds.empty()) return;
    combat::Entity* target = brain->target.Get();
    for (int i = 0; i < shootCount; ++i) {
        // Each bullet draws its own muzzle, so one shot moment can use several, or the same one
        // twice; a muzzle that is gone costs that bullet only.
        engine::Object* muzzle = bulletEnds[static_cast<std::size_t>(_random->Range(0, static_cast<int>(bulletEnds.size())))].Get();
        if (!muzzle) continue;
        const engine::Transform& end = muzzle->GetTransform();
        glm::vec3 base;
        if (directionOnTarget && target)
            base = target->Center() - end.Position();
        else if (engine::Transform* root = brain->Transform())
            base = root->Forward();
        else
            base = brain->GetTransform().Forward();
        const glm::vec3 direction = SpreadDirection(base);
        if (player::Bullet* bullet = _pool->Get(nullptr)) bullet->Init(DamageInfo, end.Position(), end.Rotation(), direction);
    }
}

}  // namespace game::ai
