#pragma once
// AnimationSystem: evaluates the live animators of one world. Normal-mode animators are evaluated
// in the Animate slot with the frame's scaled step (after the routines, before the late hooks);
// AnimatePhysics-mode ones in the AnimatePhysics slot of every physics step, with the fixed step.
// Both apply play requests, fire animation events and write bones (see Animator.h).
//
// Animators join while live (their enable hook) and leave when they stop being live, so each
// evaluation costs in proportion to the live animators only, in the order they became live. An
// animator that becomes live during an evaluation is first evaluated in the next one.
//
// Construct it with the world (it registers itself and is found by AnimationSystem::Of; live
// animators already in the world join at once) and the type registry whose method declarations
// animation events call; destroy it before the world:
//   engine::anim::AnimationSystem animation(world);   // TypeRegistry::Default()
#include "engine/core/WorldSystem.h"

#include <cstddef>
#include <vector>

namespace engine {
class World;
}
namespace engine::data {
class TypeRegistry;
}

namespace engine::anim {

class Animator;
enum class AnimatorUpdateMode;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    AnimationSystem(World& world, const data::TypeRegistry& types);
    ~AnimationSystem() override;
    // Headroom over the scene's animators, for those that go live in play (a gun taken).
    void SceneLoaded(Scene& scene) override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The system of a world, or nullptr.
    static AnimationSystem* Of(const World& world);

    World& GetWorld() const { return _world; }
    const data::TypeRegistry& Types() const { return _types; }
    // Live animators known to the system.
    std::size_t AnimatorCount() const { return _animators.size() - _holes; }

    void AnimatePhysics(float step) override;
    void Animate(float delta) override;
    void WorldDestroyed() override;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Run(float delta, AnimatorUpdateMode mode);
    void Compact();

    World& _world;
    const data::TypeRegistry& _types;
    std::vector<Animator*> _animators;  // holes (nullptr) where animators left mid-evaluation
    std::size_t _holes = 0;
    int _running = 0;
};

}  // namespace engine::anim
