#pragma once
// Joint: ties the body on its object to `connectedBody` (or to the world when that is absent),
// for ragdolls. Anchor and axes are in the object's local space; the connected side is fixed
// where the anchor lies when the joint is made, that is when both bodies are in the simulation.
// The joint is remade whenever either body comes back into the simulation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldsFwd.h"

#include <glm/vec3.hpp>

namespace engine::physics {

class Rigidbody;
namespace internal {
struct JointRecord;
class PhysicsWorldImpl;
}  // namespace internal

class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    bool enableCollision = false;  // whether the two joined bodies still collide with each other

    // True while the constraint exists in the simulation.
    bool IsConnected() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::data::Fields<Joint>& f);

private:
    friend class internal::PhysicsWorldImpl;
    internal::JointRecord* _record = nullptr;
};

// Turns about `axis` only, between minAngle and maxAngle degrees when useLimits (an elbow, a knee).
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    static void Describe(engine::data::Fields<HingeJoint>& f);
};

// Twists about `axis` within ±twistLimit and swings it within a cone of swing1Limit (about
// swingAxis) and swing2Limit (about the third axis), all in degrees (a shoulder, a hip, a neck).
class ConeTwistJoint : public Joint {
public:
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float swing1Limit = 30.0f;
    float swing2Limit = 30.0f;
    float twistLimit = 20.0f;
    static void Describe(engine::data::Fields<ConeTwistJoint>& f);
};

}  // namespace engine::physics
