#pragma once
// Walks a character body's capsule through the world with Bullet's convex sweeps: step up, slide
// along what blocks the way, come down onto the ground (or fall), then push out of anything the
// capsule still overlaps. Internal.
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine::physics::internal {

class PhysicsWorldImpl;
struct ColliderRecord;

class CharacterMover {
public:
    struct Result {
        std::uint32_t flags = 0;  // CharacterCollisionBits
        bool grounded = false;
        glm::vec3 displacement{0.0f};
    };

    CharacterMover(PhysicsWorldImpl& impl, ColliderRecord& capsule);
    Result Move(const glm::vec3& motion, bool wasGrounded);

private:
    glm::vec3 Slide(glm::vec3 centre, glm::vec3 move, bool wallsBlock, std::uint32_t& flags);
    glm::vec3 Depenetrate(glm::vec3 centre);
    void Classify(const glm::vec3& normal, std::uint32_t& flags) const;

    PhysicsWorldImpl& _impl;
    ColliderRecord& _capsule;
    glm::vec3 _up{0.0f, 1.0f, 0.0f};
    float _cosSlope = 0.7071f;
    float _skin = 0.02f;
};

}  // namespace engine::physics::internal
