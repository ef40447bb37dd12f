#pragma once
// A group of actions started together. It counts as working while any of its elements works; the
// aggressive state then updates only the container, which does nothing, so the enemy stands
// while the group plays out. The elements end themselves through their animation events; the
// container's own Finish is never called, so it has no cooldown and may always start.
#include "game/ai/AIAction.h"

#include <vector>

namespace game::ai {

class AIActionContainer : public AIAction {
public:
    std::vector<engine::Ref<AIAction>> Actions;

    bool IsWorking() const override;
    void UpdateAction(float) override {}
    void OnRun() override;
    void OnFinish() override {}

    static void Describe(engine::data::Fields<AIActionContainer>& f);
};

}  // namespace game::ai
