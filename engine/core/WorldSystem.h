#pragma once
// A module that takes part in the world's frame: physics, animation, input, rendering, audio.
// The world calls each registered system at fixed slots of every frame, in registration order.
namespace engine {

class Scene;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After the physics-step hooks: animations driven by physics.
    virtual void AnimatePhysics(float /*step*/) {}
    // One simulation step, then its trigger and collision callbacks.
    virtual void SimulateStep(float /*step*/) {}
    // Input sampling and UI event dispatch, before the per-frame hooks.
    virtual void Input() {}
    // Animation evaluation after the routines of the frame.
    virtual void Animate(float /*delta*/) {}
    virtual void Render() {}
    // The scene is about to be replaced (its objects are still present) / was built.
    virtual void SceneUnloading(Scene& /*scene*/) {}
    virtual void SceneLoaded(Scene& /*scene*/) {}
};

}  // namespace engine
