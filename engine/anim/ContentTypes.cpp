/*
 * Registers the animator component and its two asset records under the type names that content
 * files use to refer to them.
 */
#include "engine/anim/ContentTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

void RegisterContentTypes(data::TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.RegisterRecord<AnimatorController>("AnimatorController");
    registry.RegisterRecord<AnimationClip>("AnimationClip");
}

}  // namespace engine::anim
