#pragma once
// A pooled physical bullet: placed at a muzzle and sent off at a fixed speed, it delivers its hit
// through the first collision it has, whatever it hits, and goes back to its pool. The record's
// owner is spared, so a shooter's own body stops its bullet without harm. A bullet that never
// touches anything flies on and stays out of the pool.
//
// The optional impactEffect is a pooled visual effect (sparks) played where the bullet struck;
// a pooled bullet takes that pool when its own pool makes it, not at its first shot.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/DamageInfo.h"
#include "game/core/Pool.h"
#include "game/core/PoolElement.h"
#include "game/core/PoolingVisualEffect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game::player {

class Bullet : public core::PoolElement {
public:
    float speed = 0.0f;
    engine::Ref<engine::render::TrailRenderer> trailRenderer;
    engine::Ref<engine::physics::Rigidbody> rigidbody;
    engine::data::TemplateRef impactEffect;

    // direction must be of unit length.
    void Init(combat::DamageInfo damageInfo, const glm::vec3& startPosition, const glm::quat& startRotation,
              const glm::vec3& direction);

    const combat::DamageInfo& GetDamageInfo() const { return _damageInfo; }

    void InitPoolElement(core::IPool* pool) override;
    void OnCreate() override;
    void OnCollisionBegin(const engine::physics::Collision& collision) override;

    static void Describe(engine::data::Fields<Bullet>& f) {
        f.Base<core::PoolElement>();
        f("speed", &Bullet::speed)("trailRenderer", &Bullet::trailRenderer)("rigidbody", &Bullet::rigidbody)(
            "impactEffect", &Bullet::impactEffect);
    }

private:
    void TakeImpactPool();

    combat::DamageInfo _damageInfo;
    float _trailTime = 0.0f;  // the trail's authored time, remembered once
    core::Pool<core::PoolingVisualEffect>* _impactPool = nullptr;
};

}  // namespace game::player
