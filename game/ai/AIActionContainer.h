#pragma once
// A group of actions started together. It counts as working while any of its elements works; the
// aggressive state then updates only the container, which does nothing, so the enemy stands
// while the group plays out. The elements end themselves through their animation events. Once
// the last of them has ended, the container finishes too and its own cooldown (Rate) runs, in
// which the enemy chases with the state's default movement before the group may start again.
#include "game/ai/AIAction.h"

#include <vector>

namespace game::ai {

class AIActionContainer : public AIAction {
public:
    std::vector<engine::Ref<AIAction>> Actions;

    bool CanRun() const override { return !_groupRunning && AIAction::CanRun(); }
    bool IsWorking() const override;
    void UpdateAction(float) override {}
    void OnRun() override;
    void OnFinish() override {}

    void OnUpdate() override;

    static void Describe(engine::data::Fields<AIActionContainer>& f);

private:
    bool _groupRunning = false;  // from Run until the frame that sees every element ended
};

}  // namespace game::ai
