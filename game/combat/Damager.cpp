/*
 * Turns contacts into hits: a ray, a swept sphere, a collision or a blast finds an object,
 * FindDamageable looks for its receiver, and Damage offers the hit and announces it. The two casts
 * share RaycastHitDamage, which also pushes the body struck. CollisionDamage adds no push, while
 * Explosive pushes and damages what its sphere overlaps.
 */
#include "game/combat/Damager.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/IDamageable.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>

namespace game::combat {
namespace {

using engine::physics::QueryTriggerInteraction;

struct DamagerState {
    engine::Notification<const DamageInfo&> onDamage;
};

// The notification lives in the world's run state, not in a static, so subscribing and dealing
// damage both need a world.
engine::Notification<const DamageInfo&>& Notice() { return engine::World::Require().RunState<DamagerState>().onDamage; }

}  // namespace

engine::Notification<const DamageInfo&>& Damager::OnDamage() { return Notice(); }

bool Damager::Damage(DamageInfo damageInfo, IDamageable& target, float& releasedDamage) {
    const bool accepted = target.TryDamage(damageInfo, releasedDamage);
    // Raised for refused hits too, so listeners can't take it as proof that health was lost.
    Notice().Raise(damageInfo);
    return accepted;
}

bool Damager::RaycastHitDamage(DamageInfo damageInfo, const engine::physics::RaycastHit& hit, const glm::vec3& direction,
                               float& releasedDamage) {
    releasedDamage = 0.0f;
    bool result = false;
    if (!hit.collider) return false;
    engine::Object& object = hit.collider->GetObject();
    if (IDamageable* receiver = FindDamageable(object)) {
        damageInfo.Point = hit.point;
        damageInfo.Direction = direction;
        result = Damage(damageInfo, *receiver, releasedDamage);
    }
    // The receiver may have died and been destroyed: look the body up afresh.
    if (engine::Object* still = engine::Ref<engine::Object>(&object).Get()) {
        // The push doesn't depend on the result: a body with no receiver, or one whose receiver
        // refused the hit, is pushed as well.
        if (auto* body = still->GetComponent<engine::physics::Rigidbody>()) {
            // Normalising a zero vector would give NaN. Otherwise only the heading counts:
            // direction (0, 0, 4) with Force 10 pushes by (0, 0, 10).
            if (glm::length(direction) > 0.00001f)
                body->AddForce(glm::normalize(direction) * damageInfo.Force, damageInfo.ForceMode);
        }
    }
    return result;
}

bool Damager::RayDamage(DamageInfo damageInfo, const Ray& ray, float distance, std::uint32_t layerMask,
                        float& releasedDamage, bool& withCollision) {
    releasedDamage = 0.0f;
    engine::physics::RaycastHit hit;
    withCollision =
        engine::physics::Physics::Raycast(ray.origin, ray.direction, hit, distance, layerMask, QueryTriggerInteraction::Ignore);
    // withCollision and the result differ: a ray stopped by a plain wall sets withCollision to
    // true, yet the call returns false.
    if (!withCollision) return false;
    return RaycastHitDamage(damageInfo, hit, hit.point - ray.origin, releasedDamage);
}

bool Damager::SphereCastDamage(DamageInfo damageInfo, const Ray& ray, float radius, float distance,
                               std::uint32_t layerMask, bool& withCollision) {
    engine::physics::RaycastHit hit;
    withCollision = engine::physics::Physics::SphereCast(ray.origin, radius, ray.direction, hit, distance, layerMask,
                                                         QueryTriggerInteraction::Ignore);
    if (!withCollision) return false;
    float released = 0.0f;
    // The direction runs from the origin to the contact point, not along the ray, so a sphere that
    // touches off its axis pushes towards that side.
    return RaycastHitDamage(damageInfo, hit, hit.point - ray.origin, released);
}

bool Damager::CollisionDamage(DamageInfo damageInfo, const engine::physics::Collision& collision) {
    engine::Object* other = collision.gameObject.Get();
    if (!other) return false;
    IDamageable* receiver = FindDamageable(*other);
    // Keeps the dealer from hurting itself. The null test comes first, so a hit without an owner
    // can't match here.
    if (!receiver || receiver == damageInfo.OwnerDamageable()) return false;
    float released = 0.0f;
    return Damage(damageInfo, *receiver, released);
}

void Damager::Explosive(DamageInfo damageInfo, const glm::vec3& explosionPosition, float radius, float& releasedDamage) {
    releasedDamage = 0.0f;
    std::array<engine::physics::Collider*, 256> found{};
    // Caps the count at the array size, so at most 256 colliders are handled per blast.
    const int n = std::min<int>(static_cast<int>(found.size()),
        engine::physics::Physics::OverlapSphere(explosionPosition, radius, found, engine::physics::kAllLayers));
    // Handles, because a receiver that dies may destroy its own colliders.
    std::array<engine::Ref<engine::physics::Collider>, 256> refs;
    for (int i = 0; i < n; ++i) refs[static_cast<std::size_t>(i)] = found[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
        engine::physics::Collider* collider = refs[static_cast<std::size_t>(i)].Get();
        if (!collider) continue;
        engine::Ref<engine::Object> object = &collider->GetObject();
        // The push comes before the damage, while the object is still there to take it.
        if (auto* body = object->GetComponent<engine::physics::Rigidbody>())
            body->AddExplosionForce(damageInfo.Force, explosionPosition, radius, 1.0f, damageInfo.ForceMode);
        if (!object) continue;
        if (IDamageable* receiver = FindDamageable(*object)) {
            damageInfo.Point = explosionPosition;
            damageInfo.Direction = object->GetTransform().Position() - explosionPosition;
            float released = 0.0f;
            // Only accepted hits count: two that release 30 and 12 give 42.
            if (Damage(damageInfo, *receiver, released)) releasedDamage += released;
        }
    }
}

}  // namespace game::combat
