#include "game/combat/BrokenObject.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game::combat {

void BrokenObject::OnCreate() {
    for (auto& part : Parts)
        if (engine::physics::Rigidbody* body = part.Get()) body->GetObject().SetActive(false);
}

void BrokenObject::Smash(engine::physics::Rigidbody& owner) {
    const engine::Transform& from = owner.GetTransform();
    GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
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
