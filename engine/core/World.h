#pragma once
// World: everything that runs. It owns the objects of the loaded scene and of the survivors,
// the hook lists, the routines, the time, the scene manager and the registered systems, and it
// runs one frame at a time in this order:
//   scene loads due → time → physics steps (physics-step hooks, physics animation, simulation
//   and callbacks, physics-step routines) → input → per-frame hooks → routines → animation →
//   late hooks → deferred destructions → rendering → end-of-frame routines.
// Pending first-frame hooks are flushed before the physics phase, each step, the per-frame
// hooks, the late hooks and the end of the frame.
//
// One world is current at a time (World::Current); static game code reaches time, scenes and
// lookups through it. Single-threaded.
#include "engine/core/HookList.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    static World& Require();  // the current world; aborts with a message when there is none
    void MakeCurrent();

    TimeState& TimeData() { return _time; }
    RoutineScheduler& Routines() { return _routines; }
    SceneManager& Scenes() { return _scenes; }
    Scene& ActiveScene() { return *_active; }
    Scene& SurvivorScene() { return _survivors; }

    // New objects join the active scene, as roots or under parent. Hooks of components added
    // later run as they are added, unless a HookBatch is open.
    Object* CreateObject(std::string name = "Object", Transform* parent = nullptr);

    // Deferred: removed after the late hooks of this frame. Immediate: removed now.
    //
    // One removal (an object with its descendants, a replaced scene, the world's end) runs every
    // component's disable hook (if live) and destroy hook (if created) first, and revokes the
    // handles of the removal only after the last of them: a destroy hook may still reach, through
    // its Ref, any other component or object going in the same removal (to leave a sibling's
    // notification, say), though lookups by type, tag or name no longer find them. A destroy
    // asked for inside those hooks, of something in the removal, does nothing more. Removal is
    // linear in the objects removed.
    void Destroy(Object* object);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);

    // Only roots can survive scene loads; the mark keeps the whole subtree.
    void MarkSurvivor(Object& object);

    // Over objects active in hierarchy, in creation order; enabled flags are ignored.
    template <class T>
    T* FindObjectOfType() {
        for (Object* o : _objects)
            if (o && o->_activeInHierarchy && !o->_removed)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) {
        for (Object* o : _objects)
            if (o && o->_activeInHierarchy && !o->_removed) o->GetComponents<T>(out);
    }
    Object* FindWithTag(std::string_view tag);
    void FindAllWithTag(std::string_view tag, std::vector<Object*>& out);
    Object* Find(std::string_view name);

    // While a batch is open, creation and enable hooks of new objects wait; closing the last
    // batch runs them in creation order (parents first) for the objects active in hierarchy.
    class HookBatch {
    public:
        explicit HookBatch(World& w) : _w(w) { ++_w._batchDepth; }
        ~HookBatch() { _w.EndBatch(); }
        HookBatch(const HookBatch&) = delete;
        HookBatch& operator=(const HookBatch&) = delete;

    private:
        World& _w;
    };

    // One frame with the given real time step (capped, then scaled).
    void Frame(float realDelta);

    void AddSystem(WorldSystem* system);
    void RemoveSystem(WorldSystem* system);

    // State of the code above the engine that lasts one run: one T per world, default-made with
    // the world (every type the program asks for, so that a first use in play allocates nothing)
    // and destroyed with it after its objects, whose destroy hooks may still leave notifications
    // kept there. A new world is a fresh run.
    template <class T>
    T& RunState() {
        const std::size_t slot = kRunStateSlot<T>;
        if (slot < _runStates.size() && _runStates[slot]) return static_cast<RunStateBox<T>&>(*_runStates[slot]).value;
        return static_cast<RunStateBox<T>&>(AddRunState(slot, MakeRunState<T>())).value;
    }

    std::size_t ObjectCount() const { return _liveObjects; }
    std::size_t HookCount(int slot) const;  // 0 physics step, 1 update, 2 late update

private:
    struct RunStateBase {
        virtual ~RunStateBase() = default;
    };
    template <class T>
    struct RunStateBox final : RunStateBase {
        T value{};
    };
    using RunStateMaker = std::unique_ptr<RunStateBase> (*)();
    template <class T>
    static std::unique_ptr<RunStateBase> MakeRunState() {
        return std::make_unique<RunStateBox<T>>();
    }
    // Each type's slot, taken when the program starts.
    static std::size_t RegisterRunState(RunStateMaker make);
    static std::vector<RunStateMaker>& RunStateMakers();
    template <class T>
    static inline const std::size_t kRunStateSlot = RegisterRunState(&MakeRunState<T>);
    RunStateBase& AddRunState(std::size_t slot, std::unique_ptr<RunStateBase> state);
    void MakeRunStates();
    void DestroyRunStates();

    friend class Object;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    void EndBatch();
    void RefreshActivity(Object& o);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void GoLive(Component& c);
    void LeaveLive(Component& c);
    void FlushStarts();
    void RemoveObjectNow(Object& o);
    // One removal of whole trees and whole scenes: see Destroy.
    void RemoveNow(std::span<Object* const> trees, std::span<Scene* const> scenes);
    void RunRemovalHooks(Component& c);
    void RemoveComponentNow(Component& c);
    void ProcessDeferredDestroys();
    void FreeZombies();
    void ReplaceScene(const std::string& name, int buildIndex, class SceneSource& source);
    std::vector<Transform*>& RootsOf(Scene* scene) { return scene->_roots; }
    void MoveToScene(Object& root, Scene* scene);

    TimeState _time;
    RoutineScheduler _routines;
    SceneManager _scenes;
    std::unique_ptr<Scene> _activeOwned;
    Scene* _active;
    Scene _survivors{"Survivors", -1};
    std::vector<Object*> _objects;  // creation order; holes where objects were removed
    std::size_t _liveObjects = 0;
    std::uint64_t _nextSerial = 1;
    std::uint64_t _attaches = 0;  // objects placed in a tree or among a scene's roots, ever
    HookList _physicsList{0}, _updateList{1}, _lateList{2};
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Component>> _startScratch;
    std::vector<Ref<Object>> _deferredObjects;
    std::vector<Ref<Component>> _deferredComponents;
    std::vector<Object*> _zombieObjects;
    // Lists a removal and the freeing of its memory build, kept so that destroying an object in
    // play allocates nothing; a removal asked for inside another's hooks uses lists of its own.
    std::vector<Object*> _removalRoots, _removalAll, _removalFresh, _freeing;
    int _removalDepth = 0;
    std::vector<std::unique_ptr<Component>> _zombieComponents;
    std::vector<Object*> _batchObjects;
    int _batchDepth = 0;
    std::vector<WorldSystem*> _systems;
    World* _previousCurrent = nullptr;
    std::vector<std::unique_ptr<RunStateBase>> _runStates;  // by slot
    std::vector<std::size_t> _runStateOrder;                // slots in order of making
};

}  // namespace engine
