/*
 * Runs a route with an index, a countdown and, for the modes that step in order, a direction sign.
 * Each update first runs the countdown down, then tests for arrival and advances the index, and
 * last turns on the spot or walks, so an arrival takes effect within the same step.
 */
#include "game/ai/PatrolState.h"

#include "game/ai/EntityBrain.h"

#include <glm/geometric.hpp>

namespace game::ai {

void PatrolState::Describe(engine::data::Fields<PatrolState>& f) {
    f.Base<AIState>();
    f("RemainingDistance", &PatrolState::RemainingDistance, 0.0f)("PatrolType", &PatrolState::PatrolType)(
        "movementInfo", &PatrolState::movementInfo)("Points", &PatrolState::Points)("CurrentIndex",
                                                                                   &PatrolState::CurrentIndex, 0);
}

void PatrolState::UpdateState(float dt) {
    EntityBrain* brain = Brain.Get();
    if (!brain || Points.empty()) return;
    if (Points.size() == 1) {
        brain->MoveAndRotate(Points.front().Position(), dt);
        return;
    }
    // CurrentPoint() does not check its index, and CurrentIndex can be set from data, so a value
    // outside the route restarts it at point 0.
    if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(Points.size())) CurrentIndex = 0;
    if (delay > 0.0f) {
        delay -= dt;
        if (delay < 0.0f) delay = 0.0f;
    }
    const glm::vec3 self = brain->Position();
    if (glm::distance(CurrentPoint().Position(), self) <= RemainingDistance) {
        const int reached = CurrentIndex;
        CurrentIndex = NextIndex(reached);
        // The index has already moved on, so this is the next point's Delay. Setting it after the
        // countdown keeps this step's dt from shortening the wait.
        delay = CurrentPoint().Delay;
    }
    if (delay != 0.0f)
        brain->MoveAndRotate(self, CurrentPoint().Position(), dt);
    else
        brain->MoveAndRotate(CurrentPoint().Position(), dt);
}

int PatrolState::NextIndex(int reached) {
    const int count = static_cast<int>(Points.size());
    switch (PatrolType) {
        case ai::PatrolType::Loop: {
            int next = reached + direction;
            if (next >= count) next = 0;
            if (next < 0) next = count - 1;
            return next;
        }
        case ai::PatrolType::Linear: {
            const int next = reached + direction;
            // At an end only the sign flips. With three points and 2 reached, next would be 3, so
            // 2 stays current; the following update, still within reach of it, moves on to 1.
            if (next < 0 || next >= count) {
                direction = -direction;
                return reached;
            }
            return next;
        }
        case ai::PatrolType::Random: {
            // Draws from one value fewer than there are points and skips over the reached one:
            // with four points and 1 reached, picks 0, 1, 2 become 0, 2, 3. UpdateState calls this
            // only with two points or more.
            const int pick = _random->Range(0, count - 1);
            return pick >= reached ? pick + 1 : pick;
        }
    }
    return reached;
}

}  // namespace game::ai
