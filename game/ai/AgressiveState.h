#pragma once
// Chases the player and runs attack actions. The actions list is the priority: the first working
// action is the only one updated (it moves the enemy with its own MovementInfo); with none
// working the enemy chases with DefaultMovementInfo and the first action that may start is
// started, to be updated from the next step on. Leaving the state stops no action.
#include "game/ai/AIAction.h"
#include "game/ai/AIState.h"

#include <vector>

namespace game::ai {

class AgressiveState : public AIState {
public:
    ai::MovementInfo DefaultMovementInfo;
    std::vector<engine::Ref<AIAction>> Actions;
    engine::Ref<AIAction> CurrentAction;

    const ai::MovementInfo& MovementInfo() const override;
    void Enter() override {}
    void UpdateState(float dt) override;
    void Exit() override {}

    static void Describe(engine::data::Fields<AgressiveState>& f);
};

}  // namespace game::ai
