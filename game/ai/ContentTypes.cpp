/*
 * Registers the enemy AI's components, each under the string that content uses for it, so changing
 * a string here breaks content that still has the old one. AIAction and AIState are absent because
 * they are abstract and cannot be created; derived classes such as DanceState take in their fields
 * through Base.
 */
#include "game/ai/ContentTypes.h"

#include "game/ai/AIActionContainer.h"
#include "game/ai/AgressiveState.h"
#include "game/ai/AnimationAction.h"
#include "game/ai/BulletAttackAIAction.h"
#include "game/ai/DanceState.h"
#include "game/ai/Detector.h"
#include "game/ai/EntityBrain.h"
#include "game/ai/EntityMovement.h"
#include "game/ai/EntitySounds.h"
#include "game/ai/MeleeAttackAIAction.h"
#include "game/ai/PatrolState.h"

namespace game::ai {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<EntityBrain>("EntityBrain");
    r.Register<EntityMovement>("EntityMovement");
    r.Register<Detector>("Detector");
    r.Register<PatrolState>("PatrolState");
    r.Register<AgressiveState>("AgressiveState");
    r.Register<DanceState>("DanceState");
    r.Register<MeleeAttackAIAction>("MeleeAttackAIAction");
    r.Register<BulletAttackAIAction>("BulletAttackAIAction");
    r.Register<AnimationAction>("AnimationAction");
    r.Register<AIActionContainer>("AIActionContainer");
    r.Register<EntitySounds>("EntitySounds");
}

}  // namespace game::ai
