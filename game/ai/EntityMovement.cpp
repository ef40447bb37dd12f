/*
 * Steers a body by writing to its rigidbody: Move turns the first segment of a fresh path into a
 * horizontal velocity, and Rotate turns the direction to a point into a partial yaw turn. Body,
 * transform and settings are looked up through the EntityBrain reference at each call, so a
 * missing brain yields null pointers and zero settings instead of a crash. The two methods do not
 * depend on each other: Move touches only the linear velocity, Rotate only the rotation and the
 * spin.
 */
#include "game/ai/EntityMovement.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/math/VectorMath.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIState.h"
#include "game/ai/EntityBrain.h"

#include <glm/geometric.hpp>

#include <limits>

namespace game::ai {
namespace {
// MovementInfo() hands this out by reference when there is no brain, so it must outlive the call.
const ai::MovementInfo kStill{0.0f, 0.0f, 0.0f};

// v projected on the plane across n; v itself when n is (nearly) zero.
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& n) {
    const float s = glm::dot(n, n);
    if (s < std::numeric_limits<float>::min()) return v;
    return v - n * (glm::dot(v, n) / s);
}

// Length of the Euler angle triple. With x and z at zero this is the absolute yaw: (0, 90, 0)
// gives 90.
float YawMeasure(const glm::quat& q) { return engine::math::Magnitude(engine::math::EulerAngles(q)); }
}  // namespace

void EntityMovement::Describe(engine::data::Fields<EntityMovement>& f) {
    f("boostSpeed", &EntityMovement::boostSpeed, 3.0f).Required("EntityBrain", &EntityMovement::EntityBrain);
}

engine::Transform* EntityMovement::Transform() const {
    ai::EntityBrain* brain = EntityBrain.Get();
    return brain ? brain->Transform() : nullptr;
}

engine::physics::Rigidbody* EntityMovement::Rigidbody() const {
    ai::EntityBrain* brain = EntityBrain.Get();
    return brain ? brain->rigidbody.Get() : nullptr;
}

const ai::MovementInfo& EntityMovement::MovementInfo() const {
    ai::EntityBrain* brain = EntityBrain.Get();
    return brain ? brain->MovementInfo() : kStill;
}

glm::vec3 EntityMovement::Position() const {
    engine::physics::Rigidbody* body = Rigidbody();
    return body ? body->Position() : GetTransform().Position();
}

// Drops the corners of an earlier route, so Path() does not show them before the next Move.
void EntityMovement::OnEnable() { navMeshPath.ClearCorners(); }

void EntityMovement::Move(const glm::vec3& targetPosition, float dt) {
    engine::nav::Navigation::CalculatePath(Position(), targetPosition, navMeshPath);
    const auto& corners = navMeshPath.Corners();
    // Fewer than two corners leave no segment to follow. The distance counts only for an unbent
    // path: with ReachDistance 1.5, a lone segment of 1.2 stops the walk, while a path with a bend
    // goes on however short its first segment is.
    if (corners.size() < 2 || (corners.size() == 2 && glm::distance(corners[0], corners[1]) <= ReachDistance())) {
        // Stopping eases what the animation sees; the body keeps the velocity physics gives it.
        LastVelocity = engine::math::MoveTowards(LastVelocity, glm::vec3(0.0f), boostSpeed * engine::Time::Delta());
        return;
    }
    const engine::Transform* t = Transform();
    const glm::vec3 up = t ? t->Up() : engine::math::kUp;
    // The height is dropped after normalising, so a tilted up lowers the horizontal speed: with up
    // (-0.6, 0.8, 0) the segment (0.8, 0.6, 0) is kept whole and the goal is 0.8 of Speed. With a
    // vertical up the goal has full Speed.
    glm::vec3 segment = engine::math::Normalize(ProjectOnPlane(corners[1] - corners[0], up));
    const glm::vec3 goal = glm::vec3(segment.x, 0.0f, segment.z) * Speed();
    LastVelocity = engine::math::MoveTowards(LastVelocity, goal, boostSpeed * dt);
    if (engine::physics::Rigidbody* body = Rigidbody()) body->SetVelocity(LastVelocity);
}

void EntityMovement::Rotate(const glm::vec3& targetPosition, float dt) {
    engine::physics::Rigidbody* body = Rigidbody();
    if (!body) return;
    const glm::vec3 d = engine::math::Normalize(glm::vec3(targetPosition - Position()));
    const glm::vec3 f(d.x, 0.0f, d.z);
    // A target straight above or below gives no heading, so the turn is skipped and LastRotation
    // keeps its old value.
    if (engine::math::SqrMagnitude(f) >= 9.99999944e-11f) {
        const glm::quat goal = engine::math::LookRotation(f);
        const glm::quat current = body->Rotation();
        // At RotationSpeed 3 and a step of 0.02 the factor is 0.06, so each step covers 6% of the
        // angle left and the turn slows near its goal.
        const glm::quat r = engine::math::Slerp(current, goal, RotationSpeed() * dt);
        LastRotation = YawMeasure(current) - YawMeasure(r);
        body->MoveRotation(r);
    }
    body->SetAngularVelocity(glm::vec3(0.0f));
}

}  // namespace game::ai
