#pragma once
// Delivery of hits: to a known target, along a ray, along a swept sphere, through a physics
// collision, or as an explosion. Casts ignore trigger volumes. Every delivery to a receiver raises
// OnDamage with the record as dealt (before the receiver's status effects changed its copy).
#include "engine/core/Notification.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/DamageInfo.h"
#include "game/combat/Ray.h"

#include <cstdint>

namespace engine::physics {
struct Collision;
}

namespace game::combat {

class IDamageable;

class Damager {
public:
    static engine::Notification<const DamageInfo&>& OnDamage();

    static bool Damage(DamageInfo damageInfo, IDamageable& target, float& releasedDamage);
    static bool RaycastHitDamage(DamageInfo damageInfo, const engine::physics::RaycastHit& hit, const glm::vec3& direction,
                                 float& releasedDamage);
    static bool RayDamage(DamageInfo damageInfo, const Ray& ray, float distance, std::uint32_t layerMask,
                          float& releasedDamage, bool& withCollision);
    static bool SphereCastDamage(DamageInfo damageInfo, const Ray& ray, float radius, float distance,
                                 std::uint32_t layerMask, bool& withCollision);
    static bool CollisionDamage(DamageInfo damageInfo, const engine::physics::Collision& collision);
    static void Explosive(DamageInfo damageInfo, const glm::vec3& explosionPosition, float radius, float& releasedDamage);
};

}  // namespace game::combat
