#pragma once
// One bone of an enemy's ragdoll: a box collider and its body, joined to the neighbouring bones.
// While the enemy lives the bone is carried by the animation (kinematic, collider off); at death
// it falls under physics.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game::ai {

struct RagdollElement {
    engine::Ref<engine::physics::Collider> collider;
    engine::Ref<engine::physics::Rigidbody> rigidbody;

    // true: collider on, body simulated; false: collider off, body kinematic.
    void SetActive(bool isActive) const {
        if (auto* c = collider.Get()) c->SetEnabled(isActive);
        if (auto* b = rigidbody.Get()) b->isKinematic = !isActive;
    }

    static void Describe(engine::data::Fields<RagdollElement>& f) {
        f("collider", &RagdollElement::collider)("rigidbody", &RagdollElement::rigidbody);
    }
};

}  // namespace game::ai
