/*
 * Describes the state name and layer to play, on top of the fields taken from AIAction.
 */
#include "game/ai/AnimationAction.h"

#include "game/ai/EntityBrain.h"

namespace game::ai {

void AnimationAction::Describe(engine::data::Fields<AnimationAction>& f) {
    f.Base<AIAction>();
    f("animationKey", &AnimationAction::animationKey, std::string("ANIMATION_NAME"))("layer", &AnimationAction::layer, 0);
}

}  // namespace game::ai
