#pragma once
// The content types of the animation module: the Animator component and the AnimatorController
// and AnimationClip records. Register them once, with the other modules' types, before loading.
#include "engine/data/TypeRegistry.h"

namespace engine::anim {

void RegisterContentTypes(data::TypeRegistry& registry);

}  // namespace engine::anim
