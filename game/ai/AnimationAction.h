#pragma once
// Plays an animation while the enemy keeps walking and turning toward the player; the clip's
// end event (OnFinish) ends the action and starts its cooldown.
#include "game/ai/AIAction.h"

#include <string>

namespace game::ai {

class AnimationAction : public AIAction {
public:
    std::string animationKey = "ANIMATION_NAME";
    int layer = 0;

    void UpdateAction(float dt) override { ChaseTarget(dt); }
    void OnRun() override { PlayWatched(animationKey, layer, false); }
    void OnFinish() override { Finish(); }

    static void Describe(engine::data::Fields<AnimationAction>& f);
};

}  // namespace game::ai
