#pragma once
// Joins a MainThreadQueue to the world's frame: its Input slot pumps the queue, so service
// callbacks run after the physics steps and before the per-frame hooks and routines of the same
// frame (a routine awaiting a ServiceCall completed there resumes in that frame).
//
// The application adds one to its world (world.AddSystem(&pump)); the pump must outlive the
// world's use of it. Tests add one to their test::TestWorld.
#include "engine/core/WorldSystem.h"
#include "engine/services/MainThreadQueue.h"

namespace engine::services {

class ServicePump final : public engine::WorldSystem {
public:
    explicit ServicePump(MainThreadQueue& queue = MainThreadQueue::Main()) : _queue(queue) {}
    void Input() override { _queue.Pump(); }
    MainThreadQueue& Queue() const { return _queue; }

private:
    MainThreadQueue& _queue;
};

}  // namespace engine::services
