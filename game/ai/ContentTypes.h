#pragma once
// The enemy AI's components as content names them: EntityBrain, EntityMovement, Detector, the
// states (PatrolState, AgressiveState, DanceState), the actions (MeleeAttackAIAction,
// BulletAttackAIAction, AnimationAction, AIActionContainer) and EntitySounds.
#include "engine/data/TypeRegistry.h"

namespace game::ai {

void RegisterContentTypes(engine::data::TypeRegistry& registry);

}  // namespace game::ai
