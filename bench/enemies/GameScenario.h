#pragma once
// The game itself on the benchmark level: the shipped player and enemy templates and the shipped
// bullet, through the game host (physics, navigation, animation, content), stepped headless one
// physics step per frame. Every enemy chases the player, who cannot die; bullets that landed are
// fired again from enemies' eyes in random directions, so `bullets` stay in flight besides what
// the gunners shoot.
#include "bench/physics/BenchLevel.h"

#include <memory>

namespace bench_enemies {

class GameScenario {
public:
    GameScenario(const bench_physics::BenchLevel& level, bench_physics::ScenarioSize size, unsigned seed);
    ~GameScenario();
    // One frame holding one physics step.
    void Step();
    // Microseconds the last frame spent in its physics step (hooks, simulation, contacts).
    double LastStepMicros() const;
    int BulletsInFlight() const;
    int Chasing() const;  // living enemies in their chase

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace bench_enemies
