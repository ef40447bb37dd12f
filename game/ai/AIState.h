#pragma once
// The base of an enemy's behaviour states. The brain runs exactly one of them per physics step
// while the enemy lives, and switches between them with Exit on the old one, then Enter on the
// new one. A state decides where the enemy goes and moves it through the brain, which walks with
// the state's MovementInfo.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ai/MovementInfo.h"

namespace game::ai {

class EntityBrain;

class AIState : public engine::Component {
public:
    engine::Ref<EntityBrain> Brain;

    virtual const ai::MovementInfo& MovementInfo() const = 0;
    virtual void Enter() = 0;
    virtual void UpdateState(float dt) = 0;
    virtual void Exit() = 0;

    static void Describe(engine::data::Fields<AIState>& f);
};

}  // namespace game::ai
