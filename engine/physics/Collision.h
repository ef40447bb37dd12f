#pragma once
// What one side of a beginning collision learns about the other side, passed to
// Component::OnCollisionBegin after the step that made the contact.
//
// References are weak: a callback that destroys the other object leaves them reading absent.
// `contacts` points into the world's scratch storage and is valid only during the callback; copy
// the points you want to keep.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>

#include <span>

namespace engine::physics {

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // pointing from the other collider towards this side
    float separation = 0.0f; // negative while penetrating
};

struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // its body; absent for static colliders and character bodies
    Ref<Object> gameObject;    // the other body's object, or the other collider's when it has none
    // The other side's velocity minus this side's, both as they were before the step.
    glm::vec3 relativeVelocity{0.0f};
    // Total impulse the solver applied to this side in the step, in newton-seconds.
    glm::vec3 impulse{0.0f};
    std::span<const ContactPoint> contacts;

    Transform* transform() const {
        Object* o = gameObject.Get();
        return o ? &o->GetTransform() : nullptr;
    }
};

}  // namespace engine::physics
