#pragma once
// While the player is dead (or when there is none): the dance plays on layer 0 and the enemy
// turns toward the player, walking too if its speed is not 0.
#include "game/ai/AIState.h"

#include <string>

namespace game::ai {

class DanceState : public AIState {
public:
    std::string animKey_Dance = "Dance";
    ai::MovementInfo movementInfo;

    const ai::MovementInfo& MovementInfo() const override { return movementInfo; }
    void Enter() override;
    void UpdateState(float dt) override;
    void Exit() override {}

    static void Describe(engine::data::Fields<DanceState>& f);
};

}  // namespace game::ai
