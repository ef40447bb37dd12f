#pragma once
// CharacterBody: the capsule of a walking character. It is a collider of its own (so triggers it
// enters report it) and a kinematic body in the simulation: physics never pushes it, it moves
// only through Move and its per-step walk, blocked by everything solid on layers its layer
// collides with. Its position is the object's position (the feet); the capsule stands on it along
// the object's up direction, `center` above the feet.
//
// Every physics step, before the simulation advances, the world walks each live body by its walk
// velocity plus gravity along −up: it slides along walls, stands on slopes up to slopeLimit,
// climbs ledges up to stepOffset, slides down steeper slopes and falls off edges. A character
// brain (or anything else) sets the walk velocity in its physics-step hook.
#include "engine/physics/Collider.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine::physics {

enum CharacterCollisionBits : std::uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

class CharacterBody : public Collider {
public:
    CharacterBody();

    float height = 1.8f;      // full height of the capsule, caps included
    float radius = 0.35f;
    float stepOffset = 0.3f;  // highest ledge it walks onto
    float slopeLimit = 45.0f; // steepest slope it stands on, degrees
    float skinWidth = 0.02f;  // gap kept to what it touches
    bool useGravity = true;

    ShapeKind Kind() const override { return ShapeKind::Capsule; }
    static void Describe(engine::data::Fields<CharacterBody>& f);

    // Moves now by `motion` (world units), sliding and stepping; returns CharacterCollisionBits.
    // Outside the simulation it does nothing and returns kCollidedNone.
    std::uint32_t Move(const glm::vec3& motion);

    // Horizontal walk velocity for the coming steps (its part along up is ignored).
    void SetWalkVelocity(const glm::vec3& velocity) { _walkVelocity = velocity; }
    const glm::vec3& WalkVelocity() const { return _walkVelocity; }

    bool IsGrounded() const { return _grounded; }
    std::uint32_t LastCollision() const { return _lastCollision; }
    // Displacement of the last step over its duration.
    const glm::vec3& Velocity() const { return _velocity; }
    float VerticalSpeed() const { return _verticalSpeed; }

    glm::vec3 Up() const;
    glm::vec3 Position() const;
    float Height() const { return height; }

    // One step of walking and gravity; the world calls it for every live body.
    void Step(float dt);

protected:
    WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale) const override;
    glm::vec4 ShapeDims() const override { return glm::vec4(radius, height, 0.0f, 0.0f); }

private:
    glm::vec3 _walkVelocity{0.0f};
    glm::vec3 _velocity{0.0f};
    float _verticalSpeed = 0.0f;
    bool _grounded = false;
    std::uint32_t _lastCollision = kCollidedNone;
};

}  // namespace engine::physics
