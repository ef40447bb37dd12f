/*
 * Picks one action to update per physics step, or chases and tries to start one. CurrentAction
 * records the choice and MovementInfo reads it, so the figures follow whichever action works.
 */
#include "game/ai/AgressiveState.h"

#include "game/ai/EntityBrain.h"

namespace game::ai {

void AgressiveState::Describe(engine::data::Fields<AgressiveState>& f) {
    f.Base<AIState>();
    f("DefaultMovementInfo", &AgressiveState::DefaultMovementInfo)("Actions", &AgressiveState::Actions);
}

const ai::MovementInfo& AgressiveState::MovementInfo() const {
    AIAction* action = CurrentAction.Get();
    return action ? action->MovementInfo : DefaultMovementInfo;
}

void AgressiveState::UpdateState(float dt) {
    for (const engine::Ref<AIAction>& a : Actions) {
        AIAction* action = a.Get();
        if (action && action->IsWorking()) {
            CurrentAction = action;
            action->UpdateAction(dt);
            return;
        }
    }
    // Cleared before the walk, so MovementInfo gives the default figures in this step instead of
    // those of an action that has just ended.
    CurrentAction = nullptr;
    EntityBrain* brain = Brain.Get();
    if (!brain) return;
    if (combat::Entity* target = brain->target.Get()) brain->MoveAndRotate(target->Position(), dt);
    for (const engine::Ref<AIAction>& a : Actions) {
        AIAction* action = a.Get();
        if (action && action->CanRun()) {
            action->Run();
            return;
        }
    }
}

}  // namespace game::ai
