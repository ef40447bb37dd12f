#pragma once
// Component: behaviour attached to an object. Override only the hooks you need, and declare the
// overrides public: the engine detects overrides when the component is added, and dispatches each
// hook only to the components that override it, so idle components cost nothing per frame.
//
// When the hooks run (the world's frame order):
//   OnCreate       once, when the object is first active in hierarchy (scene load, instantiation,
//                  or later activation), whether or not the component is enabled
//   OnEnable       each time the component becomes live (enabled and object active in hierarchy)
//   OnStart        once, while live, before the first OnPhysicsStep/OnUpdate
//   OnPhysicsStep  every physics step while live; Time::Delta() reads the fixed step
//   OnUpdate       every frame while live, after input
//   OnLateUpdate   every frame while live, after routines and animation
//   OnDisable      each time it stops being live, and before OnDestroy
//   OnDestroy      on removal, only if OnCreate ran
//   OnCollisionBegin / OnTriggerBegin  after a physics step, even while disabled
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <type_traits>

namespace engine {
namespace physics {
struct Collision;
class Collider;
}  // namespace physics

class Object;
class Transform;
class World;

enum HookBits : std::uint32_t {
    kHookCreate = 1u << 0,
    kHookEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookPhysicsStep = 1u << 3,
    kHookUpdate = 1u << 4,
    kHookLateUpdate = 1u << 5,
    kHookDisable = 1u << 6,
    kHookDestroy = 1u << 7,
    kHookCollision = 1u << 8,
    kHookTrigger = 1u << 9,
};

// The families a per-frame walk tells apart without dynamic_cast: the UI pass visits every
// element of every canvas each frame, and a cast per component was a fifth of a headless frame.
enum class ComponentKind : std::uint8_t { Other, UiRect, UiGraphic, UiLayoutGroup };

class Component : public Handled {
public:
    Component() = default;
    ~Component() override;

    Object& GetObject() const { return *_object; }
    bool HasObject() const { return _object != nullptr; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in hierarchy.
    bool IsLive() const { return _live; }
    ComponentKind Kind() const { return _kind; }
    // Not live yet, but it will be once its hooks run (enabled, its object active in hierarchy,
    // during a scene load or an instantiation): a request made now is kept for then.
    bool AboutToGoLive() const;
    bool Created() const { return _created; }
    bool Started() const { return _started; }
    std::uint32_t HookMask() const { return _hooks; }

    // Routines hosted by this component (see Routine.h). Starting on an inactive object logs an
    // error and runs nothing.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionBegin(const physics::Collision&) {}
    virtual void OnTriggerBegin(physics::Collider&) {}

    // The hooks a component type overrides, worked out from its member function types.
    template <class T>
    static constexpr std::uint32_t HooksOf();

protected:
    explicit Component(ComponentKind kind) : _kind(kind) {}

private:
    friend class Object;
    friend class World;
    friend class RoutineScheduler;
    friend class HookList;

    Object* _object = nullptr;
    std::uint32_t _hooks = 0;
    bool _enabled = true;
    bool _created = false;
    bool _live = false;
    bool _started = false;
    bool _startQueued = false;
    bool _removed = false;
    ComponentKind _kind = ComponentKind::Other;
    std::int32_t _listSlot[3] = {-1, -1, -1};  // physics step, update, late update
    RoutineRecord* _routines = nullptr;
};

template <class T>
constexpr std::uint32_t Component::HooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnCreate), void (Component::*)()>) m |= kHookCreate;
    if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookEnable;
    if constexpr (!std::is_same_v<decltype(&T::OnStart), void (Component::*)()>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookDisable;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookDestroy;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionBegin), void (Component::*)(const physics::Collision&)>)
        m |= kHookCollision;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), void (Component::*)(physics::Collider&)>)
        m |= kHookTrigger;
    return m;
}

}  // namespace engine
