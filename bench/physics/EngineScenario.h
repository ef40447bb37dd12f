#pragma once
// The benchmark scenario through the engine: a World with a PhysicsWorld and a NavMesh, the
// level as static box colliders, enemies as capsule bodies whose physics-step hook computes a
// path, casts a line-of-sight ray (all hits) and a short sphere sweep, then steers; bullets as
// fast continuous spheres that are fired again from an enemy when their collision begins.
#include "bench/physics/BenchLevel.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace engine::physics {
class Rigidbody;
}

namespace bench_physics {

class EngineScenario {
public:
    EngineScenario(const BenchLevel& level, ScenarioSize size, unsigned seed);
    ~EngineScenario();

    void Step();
    void Refire(engine::physics::Rigidbody& bullet);

    engine::World& GetWorld() { return _world; }
    engine::physics::PhysicsWorld& Physics() { return *_physics; }
    engine::nav::NavMesh& Nav() { return *_nav; }
    const BenchLevel& Level() const { return _level; }
    Choices& Random() { return _choices; }
    long Refires() const { return _refires; }

private:
    const BenchLevel& _level;
    Choices _choices;
    engine::World _world;
    std::unique_ptr<engine::physics::PhysicsWorld> _physics;
    std::unique_ptr<engine::nav::NavMesh> _nav;
    std::vector<engine::physics::Rigidbody*> _enemies;
    long _refires = 0;
};

}  // namespace bench_physics
