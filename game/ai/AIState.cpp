/*
 * Describes the brain reference, the one field the base gives states.
 */
#include "game/ai/AIState.h"

#include "game/ai/EntityBrain.h"

namespace game::ai {

void AIState::Describe(engine::data::Fields<AIState>& f) { f.Required("Brain", &AIState::Brain); }

}  // namespace game::ai
