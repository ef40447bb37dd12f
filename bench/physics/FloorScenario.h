#pragma once
// The same scenario written straight on Bullet and Detour, with no engine layer: the floor the
// engine's cost is measured against. It does the same work per step (paths, line-of-sight rays
// with all hits, short sweeps, steering, one simulation step, reading poses back, finding the
// bullets that hit something and firing them again) the way a careful direct user would, with
// allocation-free result callbacks.
#include "bench/physics/BenchLevel.h"

#include <memory>

namespace bench_physics {

class FloorScenario {
public:
    FloorScenario(const BenchLevel& level, ScenarioSize size, unsigned seed);
    ~FloorScenario();
    void Step();
    long Refires() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace bench_physics
