/*
 * Carries an action from its start through its end and cooldown. Run marks the work and hands over
 * to OnRun, the play helpers record which state the action owns or watches, and OnUpdate counts
 * the cooldown down and ends work whose watched state was replaced. The OnFinish animation event
 * passes OwnsEvent before it reaches the action.
 */
#include "game/ai/AIAction.h"

#include "engine/core/Time.h"
#include "game/ai/EntityBrain.h"

namespace game::ai {

void AIAction::Describe(engine::data::Fields<AIAction>& f) {
    f.Required("Brain", &AIAction::Brain)("MovementInfo", &AIAction::MovementInfo)("Rate", &AIAction::Rate, 1.0f);
    f.Method("OnFinish", &AIAction::FinishEvent);
}

// The flag goes up before OnRun, so an OnRun that calls Finish leaves the action ended.
void AIAction::Run() {
    SetIsWorking(true);
    OnRun();
}

void AIAction::Finish() {
    rateTimer = Rate;
    SetIsWorking(false);
    _watchedState = nullptr;
}

void AIAction::OnUpdate() {
    if (rateTimer > 0.0f) {
        rateTimer -= engine::Time::Delta();
        // CanRun compares with exactly 0, so the overshoot is cut: 0.01 left minus a step of 0.016
        // gives 0, not -0.006.
        if (rateTimer < 0.0f) rateTimer = 0.0f;
    }
    if (!_watchedState || !isWorking || engine::Time::FrameCount() <= _playFrame) return;
    EntityBrain* brain = Brain.Get();
    engine::anim::Animator* animator = brain ? brain->animator.Get() : nullptr;
    if (animator && animator->IsLive() && !animator->IsInState(_watchedLayer, *_watchedState)) Finish();
}

void AIAction::ChaseTarget(float dt) {
    EntityBrain* brain = Brain.Get();
    if (!brain) return;
    if (combat::Entity* target = brain->target.Get()) brain->MoveAndRotate(target->Position(), dt);
}

bool AIAction::PlayOwned(const std::string& state, int layer, bool fromStart) {
    EntityBrain* brain = Brain.Get();
    engine::anim::Animator* animator = brain ? brain->animator.Get() : nullptr;
    if (!animator) return false;
    if (fromStart)
        animator->Play(state, layer, 0.0f);
    else
        brain->PlayAnimation(state, layer);
    // Only the address is kept, so callers pass a string that outlives the work, such as a field
    // of the action, not a temporary.
    _ownedState = &state;
    _ownedLayer = layer;
    return true;
}

void AIAction::PlayWatched(const std::string& state, int layer, bool fromStart) {
    if (!PlayOwned(state, layer, fromStart)) return;
    _watchedState = &state;
    _watchedLayer = layer;
    _playFrame = engine::Time::FrameCount();
}

bool AIAction::OwnsEvent() const {
    if (!isWorking || !_ownedState) return false;
    EntityBrain* brain = Brain.Get();
    engine::anim::Animator* animator = brain ? brain->animator.Get() : nullptr;
    return animator && animator->IsFiring(_ownedLayer, *_ownedState);
}

}  // namespace game::ai
