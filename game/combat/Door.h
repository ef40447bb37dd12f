#pragma once
// Door: a breakable slab between rooms. It hangs frozen (kinematic) until kicks take its health
// to 0; then it is a free body that the kick's push throws. Hits whose owner is a living scene
// entity (bullets of the player's and the enemies' guns) are refused; the kick and the enemies'
// blows carry no owner and count.
//
// A loose door shatters into its BrokenObject when a contact begins while its own speed is at
// least minDeadImpulse. Contacts with bullets (by name), the player and the door frame ("Doorway")
// never count, nor does the first contact with the floor (ignoreCollisionTag) after it came loose.
#include "engine/audio/ClipCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BrokenObject.h"
#include "game/combat/IDamageable.h"

#include <string>

namespace game::combat {

class Door final : public engine::Component, public IDamageable {
public:
    std::string ignoreCollisionTag = "Floor";
    float minDeadImpulse = 0.0f;
    float health = 1.0f;
    engine::Ref<engine::physics::Rigidbody> Rigidbody;
    engine::Ref<BrokenObject> Broken;
    engine::audio::ClipRef hitAudioClip;
    engine::audio::ClipRef brokeAudioClip;

    float Health() const override { return health; }
    void SetHealth(float value) override { health = value; }
    bool TryDamage(DamageInfo damageInfo, float& releasedDamage) override;

    void OnCreate() override;
    void OnCollisionBegin(const engine::physics::Collision& collision) override;

    static void Describe(engine::data::Fields<Door>& f) {
        f("ignoreCollisionTag", &Door::ignoreCollisionTag, std::string("Floor"))("minDeadImpulse", &Door::minDeadImpulse, 0.0f)(
            "health", &Door::health, 1.0f)("Rigidbody", &Door::Rigidbody)("Broken", &Door::Broken)(
            "hitAudioClip", &Door::hitAudioClip)("brokeAudioClip", &Door::brokeAudioClip);
    }

private:
    bool isFloor = false;
};

}  // namespace game::combat
