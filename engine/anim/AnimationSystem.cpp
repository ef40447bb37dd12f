/*
 * Evaluates a world's animators, separately for each of two update modes. Each animator remembers
 * its slot in the list, so leaving only blanks an entry, and the gaps are closed when a later
 * outermost Run starts. A process-wide registry leads from a world to its system.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/TypeRegistry.h"

#include <algorithm>
#include <utility>

namespace engine::anim {

namespace {

std::vector<std::pair<const World*, AnimationSystem*>>& Registry() {
    static std::vector<std::pair<const World*, AnimationSystem*>> systems;
    return systems;
}

}  // namespace

AnimationSystem::AnimationSystem(World& world) : AnimationSystem(world, data::TypeRegistry::Default()) {}

AnimationSystem::AnimationSystem(World& world, const data::TypeRegistry& types) : _world(world), _types(types) {
    auto& registry = Registry();
    // Keeps one entry per world; a later system for the same world takes over.
    std::erase_if(registry, [&](const auto& e) { return e.first == &world; });
    registry.emplace_back(&world, this);
    _world.AddSystem(this);
    std::vector<Animator*> present;
    // Picks up animators that were already live before this system existed.
    _world.FindObjectsOfType(present);
    for (Animator* a : present)
        if (a->IsLive()) Add(*a);
}

AnimationSystem::~AnimationSystem() {
    // Animators may outlive the system, so none keeps a slot number into the vanished list.
    for (Animator* a : _animators)
        if (a) a->_slot = -1;
    LeaveWorld();
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

void AnimationSystem::WorldDestroyed() {
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
    _animators.clear();
}

AnimationSystem* AnimationSystem::Of(const World& world) {
    for (const auto& [w, system] : Registry())
        if (w == &world) return system;
    return nullptr;
}

// Reserves ahead so that up to 128 further animators join without a reallocation.
void AnimationSystem::SceneLoaded(Scene&) { _animators.reserve(_animators.size() + 128); }

void AnimationSystem::Add(Animator& animator) {
    const std::ptrdiff_t slot = animator._slot;
    // A slot number counts only if that entry points back to this animator. This makes a repeated
    // Add harmless and lets Remove ignore strangers.
    if (slot >= 0 && static_cast<std::size_t>(slot) < _animators.size() && _animators[static_cast<std::size_t>(slot)] == &animator) return;
    animator._slot = static_cast<std::ptrdiff_t>(_animators.size());
    _animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    const std::ptrdiff_t slot = animator._slot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= _animators.size() || _animators[static_cast<std::size_t>(slot)] != &animator) return;
    _animators[static_cast<std::size_t>(slot)] = nullptr;
    animator._slot = -1;
    ++_holes;
}

// Moves survivors forward in order: A, null, C becomes A, C, and C's slot goes from 2 to 1.
void AnimationSystem::Compact() {
    std::size_t out = 0;
    for (Animator* a : _animators) {
        if (!a) continue;
        a->_slot = static_cast<std::ptrdiff_t>(out);
        _animators[out++] = a;
    }
    _animators.resize(out);
    _holes = 0;
}

void AnimationSystem::Run(float delta, AnimatorUpdateMode mode) {
    // Compacting shifts indices, so it must not happen while an outer Run is still walking the
    // list.
    if (_holes && _running == 0) Compact();
    ++_running;
    // Animators added meanwhile wait for the next evaluation; those leaving become holes.
    const std::size_t count = _animators.size();
    // Walks by index because Evaluate may add animators and reallocate the list.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = _animators[i];
        if (a && a->updateMode == mode) a->Evaluate(delta, _types);
    }
    --_running;
}

void AnimationSystem::AnimatePhysics(float step) { Run(step, AnimatorUpdateMode::AnimatePhysics); }

void AnimationSystem::Animate(float delta) { Run(delta, AnimatorUpdateMode::Normal); }

}  // namespace engine::anim
