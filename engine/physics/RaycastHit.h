#pragma once
// One result of a ray or sphere cast. Pointers are valid until something is destroyed; use them
// right away or turn them into Refs.
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace engine::physics {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the body the collider belongs to, if any
    Transform* transform = nullptr;   // that body's transform, or the collider's own without one
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    int triangleIndex = -1;           // mesh colliders: the triangle hit
};

}  // namespace engine::physics
