/*
 * Starts the dance once on entry, then turns and walks the enemy toward its target in each update.
 * Without a target the update does nothing, and only the animation started by Enter remains.
 */
#include "game/ai/DanceState.h"

#include "game/ai/EntityBrain.h"

namespace game::ai {

void DanceState::Describe(engine::data::Fields<DanceState>& f) {
    f.Base<AIState>();
    f("animKey_Dance", &DanceState::animKey_Dance, std::string("Dance"))("movementInfo", &DanceState::movementInfo);
}

void DanceState::Enter() {
    if (EntityBrain* brain = Brain.Get()) brain->PlayAnimation(animKey_Dance, 0);
}

void DanceState::UpdateState(float dt) {
    EntityBrain* brain = Brain.Get();
    if (!brain) return;
    combat::Entity* target = brain->target.Get();
    if (!target) return;
    brain->MoveAndRotate(target->Position(), dt);
}

}  // namespace game::ai
