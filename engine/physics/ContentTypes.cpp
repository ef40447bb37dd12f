/*
 * Binds the physics components to the names that content uses for them. Each Describe lists a
 * type's fields as pairs of name and member pointer, and derived types pull in their parent's list
 * through Base. RegisterPhysicsTypes then enters the concrete types in the registry, so a new
 * component needs both a Describe and a line there.
 */
#include "engine/physics/ContentTypes.h"

#include "engine/data/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics {

// Collider is not registered itself; its two fields reach content through the Base<Collider>()
// call of the box, sphere, capsule and character body.
void Collider::Describe(data::Fields<Collider>& f) { f("center", &Collider::center)("isTrigger", &Collider::isTrigger); }

void BoxCollider::Describe(data::Fields<BoxCollider>& f) { f.Base<Collider>()("size", &BoxCollider::size); }

void SphereCollider::Describe(data::Fields<SphereCollider>& f) { f.Base<Collider>()("radius", &SphereCollider::radius); }

void CapsuleCollider::Describe(data::Fields<CapsuleCollider>& f) {
    f.Base<Collider>()("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)("direction", &CapsuleCollider::direction);
}

void CharacterBody::Describe(data::Fields<CharacterBody>& f) {
    f.Base<Collider>()("height", &CharacterBody::height)("radius", &CharacterBody::radius)("stepOffset", &CharacterBody::stepOffset)(
        "slopeLimit", &CharacterBody::slopeLimit)("skinWidth", &CharacterBody::skinWidth)("useGravity", &CharacterBody::useGravity);
}

// The plain `input` pointer is left out because it refers to an object the caller keeps alive;
// content can choose a source only through inputComponent.
void CharacterBrain::Describe(data::Fields<CharacterBrain>& f) {
    f("moveAction", &CharacterBrain::moveAction)("speed", &CharacterBrain::speed)("view", &CharacterBrain::view)(
        "inputComponent", &CharacterBrain::inputComponent)("body", &CharacterBrain::body);
}

void Rigidbody::Describe(data::Fields<Rigidbody>& f) {
    f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag", &Rigidbody::angularDrag)("useGravity", &Rigidbody::useGravity)(
        "isKinematic", &Rigidbody::isKinematic)("collisionDetection", &Rigidbody::collisionDetection)(
        "maxAngularVelocity", &Rigidbody::maxAngularVelocity)("constraints", &Rigidbody::constraints)(
        "sleepSpeed", &Rigidbody::sleepSpeed)("sleepAngularSpeed", &Rigidbody::sleepAngularSpeed)("sleepDelay", &Rigidbody::sleepDelay);
    // WakeUp is exposed as a method, not a field: it is an action by name and holds no value to
    // load.
    f.Method("WakeUp", &Rigidbody::WakeUp);
}

// Shared by both joint types below through Base<Joint>(), so a field added here appears in the
// hinge and the cone twist alike.
void Joint::Describe(data::Fields<Joint>& f) {
    f("connectedBody", &Joint::connectedBody)("anchor", &Joint::anchor)("axis", &Joint::axis)("enableCollision", &Joint::enableCollision);
}

void HingeJoint::Describe(data::Fields<HingeJoint>& f) {
    f.Base<Joint>()("useLimits", &HingeJoint::useLimits)("minAngle", &HingeJoint::minAngle)("maxAngle", &HingeJoint::maxAngle);
}

void ConeTwistJoint::Describe(data::Fields<ConeTwistJoint>& f) {
    f.Base<Joint>()("swingAxis", &ConeTwistJoint::swingAxis)("swing1Limit", &ConeTwistJoint::swing1Limit)(
        "swing2Limit", &ConeTwistJoint::swing2Limit)("twistLimit", &ConeTwistJoint::twistLimit);
}

// A plain Joint makes no constraint and a MeshCollider's mesh is not authorable yet: neither is
// offered to content.
void RegisterPhysicsTypes(data::TypeRegistry& registry) {
    // The string is the name content uses and is independent of the C++ type, so renaming a class
    // must leave it as it is or existing content stops matching.
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<CharacterBody>("CharacterBody");
    registry.Register<CharacterBrain>("CharacterBrain");
    registry.Register<HingeJoint>("HingeJoint");
    registry.Register<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace engine::physics
