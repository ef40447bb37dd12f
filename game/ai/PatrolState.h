#pragma once
// Walks a route of points: Loop (0, 1, 2, 0, ...), Linear (0, 1, 2, 1, 0, ...) or Random (any
// point but the one just reached). A point counts as reached within RemainingDistance; the
// enemy then stands turning toward the next point for that point's Delay. A route of one point
// is walked to and kept; an empty route leaves the enemy where it is. Entering and leaving do
// nothing, so a patrol resumes where it left off.
#include "engine/core/Random.h"
#include "game/ai/AIState.h"
#include "game/ai/PatrolPoint.h"

#include <vector>

namespace game::ai {

class PatrolState : public AIState {
public:
    float RemainingDistance = 0.0f;
    ai::PatrolType PatrolType = ai::PatrolType::Loop;
    ai::MovementInfo movementInfo;
    std::vector<PatrolPoint> Points;
    int CurrentIndex = 0;

    const PatrolPoint& CurrentPoint() const { return Points[static_cast<std::size_t>(CurrentIndex)]; }
    const ai::MovementInfo& MovementInfo() const override { return movementInfo; }
    void Enter() override {}
    void UpdateState(float dt) override;
    void Exit() override {}

    float Delay() const { return delay; }
    void SetRandom(engine::Random& random) { _random = &random; }

    static void Describe(engine::data::Fields<PatrolState>& f);

private:
    int NextIndex(int reached);

    int direction = 1;
    float delay = 0.0f;
    engine::Random* _random = &engine::Random::Global();
};

}  // namespace game::ai
