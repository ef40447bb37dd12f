/*
 * Takes a door from hanging to loose to shattered, with health and isFloor as the state kept
 * between calls. TryDamage lowers health and, once it is used up, hands the body over to the
 * physics. OnCollisionBegin ignores contacts until then; afterwards a contact at sufficient speed
 * swaps the door for its pieces.
 */
#include "game/combat/Door.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/combat/Entity.h"
#include "game/options/VibrationManager.h"
#include "game/player/Player.h"
#include "game/audio/AudioManager.h"

#include <algorithm>

namespace game::combat {

void Door::OnCreate() {
    if (engine::physics::Rigidbody* body = Rigidbody.Get()) body->isKinematic = true;
    // The pieces wait inactive until the door shatters; the shattering then allocates nothing.
    if (BrokenObject* broken = Broken.Get())
        if (auto* physics = engine::physics::PhysicsWorld::Find(GetWorld())) physics->Prepare(broken->GetObject());
}

bool Door::TryDamage(DamageInfo damageInfo, float& releasedDamage) {
    // Cleared first so that a refused hit reports 0.
    releasedDamage = 0.0f;
    // A bullet names its shooter; a shooter that is gone no longer counts as one.
    if (health <= 0.0f || dynamic_cast<const Entity*>(damageInfo.Owner.Get()) != nullptr) return false;
    releasedDamage = std::clamp(damageInfo.Damage, 0.0f, health);
    // The full damage is taken off, so health may end below 0 while releasedDamage stops at what
    // was left: health 1 and damage 3 release 1 and leave -2.
    health -= damageInfo.Damage;
    if (health <= 0.0f) {
        audio::AudioManager::PlayClipAtPoint(hitAudioClip, GetTransform().Position());
        options::VibrationManager::Vibrate(50, 255);
        if (engine::physics::Rigidbody* body = Rigidbody.Get()) body->isKinematic = false;
    }
    return true;
}

void Door::OnCollisionBegin(const engine::physics::Collision& collision) {
    if (health > 0.0f) return;
    engine::Object* other = collision.gameObject.Get();
    if (!other) return;
    if (other->Name().find("Bullet") != std::string::npos || other->GetComponent<player::Player>()) return;
    if (other->CompareTag(ignoreCollisionTag) && !isFloor) {
        isFloor = true;
        return;
    }
    if (other->CompareTag("Doorway")) return;
    engine::physics::Rigidbody* body = Rigidbody.Get();
    // A speed of exactly minDeadImpulse is enough, so with the default of 0 even a door at rest
    // passes; a door without a body never shatters.
    if (!body || glm::length(body->Velocity()) < minDeadImpulse) return;
    audio::AudioManager::PlayClipAtPoint(brokeAudioClip, GetTransform().Position());
    if (BrokenObject* broken = Broken.Get()) {
        broken->GetObject().SetActive(true);
        broken->Smash(*body);
    }
    GetObject().SetActive(false);
}

}  // namespace game::combat
