/*
 * Keeps a set of bodies inactive from creation and releases them together. OnCreate hides each
 * part and prepares it with the physics world if there is one; Smash takes over the owner's pose,
 * then wakes the parts with its velocity and spin. Empty references in Parts are skipped in both.
 */
#include "game/combat/BrokenObject.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace game::combat {

void BrokenObject::OnCreate() {
    auto* physics = engine::physics::PhysicsWorld::Find(GetWorld());
    for (auto& part : Parts) {
        engine::physics::Rigidbody* body = part.Get();
        if (!body) continue;
        body->GetObject().SetActive(false);
        if (physics) physics->Prepare(body->GetObject());  // the smash then allocates nothing
    }
}

void BrokenObject::Smash(engine::physics::Rigidbody& owner) {
    const engine::Transform& from = owner.GetTransform();
    GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
    // Read before the first part wakes, so all of them get the same motion.
    const glm::vec3 velocity = owner.Velocity();
    const glm::vec3 spin = owner.AngularVelocity();
    for (auto& part : Parts) {
        engine::physics::Rigidbody* body = part.Get();
        if (!body) continue;
        body->GetObject().SetActive(true);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(spin);
    }
}

}  // namespace game::combat
