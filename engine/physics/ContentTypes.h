#pragma once
// The physics module's components as content names them (their class names), fields under their
// member names: Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, CharacterBody,
// CharacterBrain, HingeJoint, ConeTwistJoint. Register them once, with the other modules' types,
// before loading content.
#include "engine/data/EnumNames.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

FOOTFALL_ENUM_NAMES(CollisionDetectionMode, Discrete, Continuous)
FOOTFALL_ENUM_NAMES(ForceMode, Force, Impulse, VelocityChange, Acceleration)

void RegisterPhysicsTypes(data::TypeRegistry& registry);
// The name the content tool calls in every module that has a ContentTypes.h.
inline void RegisterContentTypes(data::TypeRegistry& registry) { RegisterPhysicsTypes(registry); }

}  // namespace engine::physics
