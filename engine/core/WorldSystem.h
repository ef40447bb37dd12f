#pragma once
// A module that takes part in the world's frame: physics, animation, input, rendering, audio.
// The world calls each registered system at fixed slots of every frame, in registration order.
//
// Systems and their world may go in either order. A system destroyed first leaves the world
// (destructors call LeaveWorld, and the base does so anyway). A world destroyed first removes
// its objects (their hooks still reach the systems), then tells each system WorldDestroyed and
// forgets it: from then on SystemWorld() is null and the system must not touch that world.
namespace engine {

class Scene;
class World;

class WorldSystem {
public:
    WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;
    virtual ~WorldSystem() { LeaveWorld(); }

    // The world this system is registered with; null before, after RemoveSystem, and once the
    // world was destroyed.
    World* SystemWorld() const { return _world; }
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
    // The world is being destroyed, its objects already gone. Drop what is kept per world
    // (lookups by world); SystemWorld() is already null.
    virtual void WorldDestroyed() {}

protected:
    // Unregisters from the world if it still exists.
    void LeaveWorld();

private:
    friend class World;
    World* _world = nullptr;
};

}  // namespace engine
