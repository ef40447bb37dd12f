#include "engine/core/World.h"

#include "engine/core/HookFailures.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
World* g_current = nullptr;

// Lists parents before their children, which is also the order in which the batch and removal
// hooks run. The output is not cleared, so several trees can be gathered into one list.
void CollectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Transform* c : o.GetTransform().Children()) CollectSubtree(c->GetObject(), out);
}
}  // namespace

World::World()
    : _routines(_time), _scenes(*this), _activeOwned(std::make_unique<Scene>("Untitled", -1)), _active(_activeOwned.get()) {
    _previousCurrent = g_current;
    g_current = this;
    // Starts and destroys asked for in one frame, made ahead like the removal lists.
    _startQueue.reserve(256);
    _startScratch.reserve(256);
    _deferredObjects.reserve(64);
    _deferredComponents.reserve(64);
    _zombieObjects.reserve(64);
    MakeRunStates();
}

World::~World() {
    // Tear down with hooks so subscriptions and static registrations are released: one removal,
    // so destroy hooks may still reach anything else of either scene.
    Scene* scenes[] = {_active, &_survivors};
    RemoveNow({}, scenes);
    FreeZombies();
    // Then the systems forget this world, whatever order their owners destroy them in.
    std::vector<WorldSystem*> systems;
    systems.swap(_systems);
    for (WorldSystem* s : systems) s->_world = nullptr;
    for (WorldSystem* s : systems) s->WorldDestroyed();
    DestroyRunStates();
    if (g_current == this) g_current = _previousCurrent;
}

std::vector<World::RunStateMaker>& World::RunStateMakers() {
    static std::vector<RunStateMaker> makers;
    return makers;
}

std::size_t World::RegisterRunState(RunStateMaker make) {
    RunStateMakers().push_back(make);
    return RunStateMakers().size() - 1;
}

void World::MakeRunStates() {
    const auto& makers = RunStateMakers();
    _runStates.resize(makers.size());
    _runStateOrder.reserve(makers.size());
    for (std::size_t slot = 0; slot < makers.size(); ++slot) AddRunState(slot, makers[slot]());
}

World::RunStateBase& World::AddRunState(std::size_t slot, std::unique_ptr<RunStateBase> state) {
    if (slot >= _runStates.size()) _runStates.resize(slot + 1);
    _runStates[slot] = std::move(state);
    _runStateOrder.push_back(slot);
    return *_runStates[slot];
}

void World::DestroyRunStates() {
    // Newest first, the reverse of their making.
    while (!_runStateOrder.empty()) {
        const std::size_t slot = _runStateOrder.back();
        _runStateOrder.pop_back();
        _runStates[slot].reset();
    }
}

World* World::Current() { return g_current; }

World& World::Require() {
    if (!g_current) {
        std::fputs("engine: no current World (create one before using time, scenes or lookups)\n", stderr);
        std::abort();
    }
    return *g_current;
}

void World::MakeCurrent() { g_current = this; }

Object* World::CreateObject(std::string name, Transform* parent) {
    auto* o = new Object(*this, std::move(name));
    o->_serial = _nextSerial++;
    o->_index = _objects.size();
    _objects.push_back(o);
    ++_liveObjects;
    // Has to be set before Attach, which finds a root's sibling list through the object's scene.
    o->_scene = parent ? parent->GetObject()._scene : _active;
    o->_transform.Attach(parent, static_cast<std::size_t>(-1));
    o->_activeInHierarchy = parent ? parent->GetObject()._activeInHierarchy : true;
    // Inside a batch the object is complete but silent: EndBatch lifts the hold and activates its
    // components.
    if (_batchDepth > 0) {
        o->_hooksHeld = true;
        _batchObjects.push_back(o);
    }
    return o;
}

// Changes only the scene pointers of the subtree. Root lists are the caller's part, with Detach
// before this call and Attach after it.
void World::MoveToScene(Object& root, Scene* scene) {
    if (root._scene == scene) return;
    std::vector<Object*> all;
    CollectSubtree(root, all);
    for (Object* o : all) o->_scene = scene;
}

void World::MarkSurvivor(Object& object) {
    if (object._removed) return;
    if (object._transform.Parent()) {
        Log().warn("Only root objects survive scene loads; '{}' has a parent", object.Name());
        return;
    }
    if (object._scene == &_survivors) return;
    object._transform.Detach();
    MoveToScene(object, &_survivors);
    object._transform.Attach(nullptr, static_cast<std::size_t>(-1));
    object._survivor = true;
}

void World::EndBatch() {
    // Only the end of the outermost batch releases the hooks.
    if (--_batchDepth > 0) return;
    // Hooks may open batches or create objects of their own: take the list first.
    std::vector<Object*> batch;
    batch.swap(_batchObjects);
    // All holds are lifted before the first hook runs, so a hook that switches another object of
    // the batch on or off gets that object's hooks run as well.
    for (Object* o : batch) {
        if (o->_removed) continue;
        o->_hooksHeld = false;
    }
    for (Object* o : batch) {
        if (o->_removed || !o->_activeInHierarchy) continue;
        // Size and activity are read again on each turn, since a hook may add components or switch
        // the object off.
        for (std::size_t i = 0; i < o->_components.size() && o->_activeInHierarchy; ++i)
            ActivateComponent(*o->_components[i]);
    }
}

void World::RefreshActivity(Object& o) {
    if (o._removed) return;
    Transform* parent = o._transform.Parent();
    const bool now = o._activeSelf && (!parent || parent->GetObject()._activeInHierarchy);
    // An unchanged object ends the walk: a child switched off by itself stays inactive when its
    // parent comes on, and nothing below it needs a visit.
    if (now == o._activeInHierarchy) return;
    o._activeInHierarchy = now;
    if (!o._hooksHeld) {
        // Stops when a hook flips the activity back, because the nested call has then dealt with
        // the components itself.
        for (std::size_t i = 0; i < o._components.size() && o._activeInHierarchy == now; ++i) {
            if (now)
                ActivateComponent(*o._components[i]);
            else
                DeactivateComponent(*o._components[i]);
        }
    }
    for (std::size_t i = 0; i < o._transform._children.size(); ++i)
        RefreshActivity(o._transform._children[i]->GetObject());
}

void World::ActivateComponent(Component& c) {
    if (c._removed) return;
    // OnCreate runs once, even for a disabled component. The flag is set before the hook so that
    // re-entry cannot run it twice.
    if (!c._created) {
        c._created = true;
        HookFailures::Guard(&c, "OnCreate", [&] { c.OnCreate(); });
    }
    // Everything is tested again here because OnCreate may have removed or disabled the component
    // or switched its object off.
    if (!c._removed && c._enabled && !c._live && c._object->_activeInHierarchy) GoLive(c);
}

void World::DeactivateComponent(Component& c) {
    if (c._live) LeaveLive(c);
    // LeaveLive itself does not stop routines; that is done here and on removal.
    c.StopAllRoutines();
}

void World::GoLive(Component& c) {
    if (c._live) return;
    c._live = true;
    if (c._hooks & kHookPhysicsStep) _physicsList.Add(&c);
    if (c._hooks & kHookUpdate) _updateList.Add(&c);
    if (c._hooks & kHookLateUpdate) _lateList.Add(&c);
    // One queue entry at most, and none once OnStart has run. A component that goes live again
    // before its start keeps its place.
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _startQueue.emplace_back(&c);
    }
    HookFailures::Guard(&c, "OnEnable", [&] { c.OnEnable(); });
}

void World::LeaveLive(Component& c) {
    if (!c._live) return;
    c._live = false;
    _physicsList.Remove(&c);
    _updateList.Remove(&c);
    _lateList.Remove(&c);
    HookFailures::Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void World::FlushStarts() {
    while (!_startQueue.empty()) {
        // Starts queued by an OnStart land in the emptied queue and run in the next round of this
        // loop, within the same flush.
        _startScratch.swap(_startQueue);
        for (const Ref<Component>& r : _startScratch) {
            Component* c = r.Get();
            if (!c) continue;
            // Cleared before the checks below, so that GoLive can queue a skipped component again.
            c->_startQueued = false;
            if (c->_removed || c->_started || !c->_live) continue;  // re-queued when it goes live
            c->_started = true;
            HookFailures::Guard(c, "OnStart", [c] { c->OnStart(); });
        }
        _startScratch.clear();
    }
}

void World::Destroy(Object* object) {
    if (!object || object->_removed || object->_destroyRequested) return;
    // Keeps an object to one entry in the list. Components have no such flag, but
    // RemoveComponentNow ignores one that is already removed.
    object->_destroyRequested = true;
    _deferredObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->_removed) return;
    _deferredComponents.emplace_back(component);
}

void World::DestroyImmediate(Object* object) {
    if (object) RemoveObjectNow(*object);
}

void World::DestroyImmediate(Component* component) {
    if (component) RemoveComponentNow(*component);
}

void World::RemoveObjectNow(Object& root) {
    if (root._removed) return;
    Object* roots[] = {&root};
    RemoveNow(roots, {});
}

void World::RunRemovalHooks(Component& c) {
    if (c._removed) return;
    if (c._live) LeaveLive(c);
    c.StopAllRoutines();
    // Set before OnDestroy, so a destroy requested inside that hook returns early. A component
    // that never had OnCreate gets no OnDestroy either.
    c._removed = true;
    if (c._created) HookFailures::Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::RemoveNow(std::span<Object* const> trees, std::span<Scene* const> scenes) {
    std::vector<Object*> ownRoots, ownAll, ownFresh;
    const bool outermost = _removalDepth == 0;
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(_removalDepth);
    std::vector<Object*>& roots = outermost ? _removalRoots : ownRoots;
    std::vector<Object*>& all = outermost ? _removalAll : ownAll;
    std::vector<Object*>& fresh = outermost ? _removalFresh : ownFresh;
    if (!scenes.empty()) {
        // A whole scene goes: room for all of it at once rather than by doublings, each a copy of
        // a list as long as the scene.
        all.reserve(_liveObjects);
        fresh.reserve(_liveObjects);
        std::size_t rootCount = trees.size();
        for (Scene* scene : scenes) rootCount += scene->_roots.size();
        roots.reserve(rootCount);
    }
    // Each tree is gathered and marked while its objects are fresh in the cache: a big scene does
    // not fit, and every walk over it costs as much as the next.
    auto gather = [&](Object& root) {
        roots.push_back(&root);
        const std::size_t from = all.size();
        CollectSubtree(root, all);
        for (std::size_t i = from; i < all.size(); ++i) {
            Object* o = all[i];
            if (o->_removed) continue;
            o->_removed = true;  // a destroy asked for inside the hooks finds it already going
            fresh.push_back(o);
        }
    };
    // Hooks first, for the whole removal. Objects a hook makes inside it (a child of a removed
    // object, a root of a replaced scene) join it in the next round.
    for (;;) {
        roots.clear();
        all.clear();
        fresh.clear();
        for (Object* t : trees) gather(*t);
        for (Scene* scene : scenes)
            for (Transform* t : scene->_roots) gather(t->GetObject());
        if (fresh.empty()) break;
        const std::uint64_t attaches = _attaches;
        for (Object* o : fresh)
            for (std::size_t i = 0; i < o->_components.size(); ++i) RunRemovalHooks(*o->_components[i]);
        // Nothing placed anywhere by the hooks: another gathering would find the same objects, and
        // walking a big scene again costs as much as the hooks.
        if (_attaches == attaches) break;
    }
    // Handles go only now, so every destroy hook above could still reach every part of the removal
    // (a sibling's or another object's notification to leave).
    for (Scene* scene : scenes) scene->_roots.clear();  // whole scenes at once: linear in their objects
    for (Object* t : trees) t->_transform.Detach();
    for (Object* o : all) {
        for (const auto& c : o->_components) c->RevokeHandle();
        o->_activeInHierarchy = false;
        o->RevokeHandle();
        _objects[o->_index] = nullptr;
        --_liveObjects;
    }
    // Memory goes after the frame's destructions: a hook of the removed objects may be running.
    for (Object* r : roots) {
        r->_transform._parent = nullptr;
        _zombieObjects.push_back(r);
    }
}

void World::RemoveComponentNow(Component& c) {
    if (c._removed) return;
    RunRemovalHooks(c);
    c.RevokeHandle();
    auto& list = c._object->_components;
    // Searched for after the hooks, since they may have changed the list and moved its entries.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Kept until FreeZombies because one of its hooks may still be on the call stack.
            _zombieComponents.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::ProcessDeferredDestroys() {
    // Indexed, because removal hooks may append requests; those are handled in this same pass. A
    // component queued by the object removals below waits for the next call.
    for (std::size_t i = 0; i < _deferredComponents.size(); ++i)
        if (Component* c = _deferredComponents[i].Get()) RemoveComponentNow(*c);
    _deferredComponents.clear();
    for (std::size_t i = 0; i < _deferredObjects.size(); ++i)
        if (Object* o = _deferredObjects[i].Get()) RemoveObjectNow(*o);
    _deferredObjects.clear();
}

void World::FreeZombies() {
    _zombieComponents.clear();
    for (Object* root : _zombieObjects) {
        // A zombie's children were removed with it; free the whole detached subtree.
        _freeing.clear();
        CollectSubtree(*root, _freeing);
        for (Object* o : _freeing) delete o;
    }
    _freeing.clear();
    _zombieObjects.clear();
    // Packs the list once it has more than 64 slots and fewer than half are in use: 100 slots with
    // 49 live objects shrink to 49. The order is kept, so lookups still meet objects in creation
    // order.
    if (_objects.size() > 64 && _liveObjects < _objects.size() / 2) {
        std::size_t w = 0;
        for (Object* o : _objects) {
            if (!o) continue;
            o->_index = w;
            _objects[w++] = o;
        }
        _objects.resize(w);
    }
}

// Skips inactive objects and returns the earliest created match.
Object* World::FindWithTag(std::string_view tag) {
    for (Object* o : _objects)
        if (o && o->_activeInHierarchy && o->_tag == tag) return o;
    return nullptr;
}

void World::FindAllWithTag(std::string_view tag, std::vector<Object*>& out) {
    for (Object* o : _objects)
        if (o && o->_activeInHierarchy && o->_tag == tag) out.push_back(o);
}

Object* World::Find(std::string_view name) {
    for (Object* o : _objects)
        if (o && o->_activeInHierarchy && o->_name == name) return o;
    return nullptr;
}

void World::AddSystem(WorldSystem* system) {
    // A system belongs to one world at a time. Within it, systems are called in the order they
    // were added.
    if (system->_world && system->_world != this) system->_world->RemoveSystem(system);
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
    system->_world = this;
}

void World::RemoveSystem(WorldSystem* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
    if (system->_world == this) system->_world = nullptr;
}

void WorldSystem::LeaveWorld() {
    if (_world) _world->RemoveSystem(this);
}

std::size_t World::HookCount(int slot) const {
    switch (slot) {
        case 0: return _physicsList.Count();
        case 1: return _updateList.Count();
        default: return _lateList.Count();
    }
}

void World::ReplaceScene(const std::string& name, int buildIndex, SceneSource& source) {
    // Systems hear of the unloading while the old scene's objects are all still there.
    for (WorldSystem* s : _systems) s->SceneUnloading(*_active);
    Scene* old[] = {_active};
    RemoveNow({}, old);  // one removal
    auto next = std::make_unique<Scene>(name, buildIndex);
    // Repointed before the next line destroys the old Scene.
    _active = next.get();
    _activeOwned = std::move(next);

    ++_batchDepth;
    try {
        source.Build(*this);
    } catch (...) {
        // Nothing half-built stays: the new objects go without ever running a hook.
        Scene* half[] = {_active};
        RemoveNow({}, half);
        // Needed on this path too: a depth left above zero would hold back the hooks of every
        // object made later. The removed objects are skipped.
        EndBatch();
        throw;
    }
    EndBatch();
    // Headroom over what the scene brought, for what goes live in play (a gun taken, sparks).
    constexpr std::size_t kHeadroom = 256;
    for (HookList* list : {&_physicsList, &_updateList, &_lateList}) list->Reserve(kHeadroom);
    _active->ReserveRoots(kHeadroom);
    for (WorldSystem* s : _systems) s->SceneLoaded(*_active);
}

void World::Frame(float realDelta) {
    ++_time.frameCount;
    _scenes.ProcessFrameStart();

    // With a maximum of 1/3, a real step of 0.5 counts as 1/3, and a negative one as 0.
    const float capped = std::clamp(realDelta, 0.0f, _time.maximumDelta);
    _time.unscaledDelta = capped;
    _time.delta = capped * _time.timeScale;
    _time.clock += _time.delta;
    _time.unscaledClock += capped;

    FlushStarts();
    // Read once, so a change made during a physics step applies from the next frame.
    const float step = _time.fixedDelta;
    // With a step of 0.02 and the game clock 0.05 ahead, two steps run and the remaining 0.01
    // carries over to the next frame.
    while (_time.fixedClock + step <= _time.clock) {
        _time.inPhysicsStep = true;
        FlushStarts();
        _physicsList.Dispatch([](Component* c) { HookFailures::Guard(c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); }); });
        for (WorldSystem* s : _systems) s->AnimatePhysics(step);
        for (WorldSystem* s : _systems) s->SimulateStep(step);
        _routines.ResumePhysicsStep();
        // Advanced last, so hooks and routines inside a step read the time at which the step
        // began.
        _time.fixedClock += step;
        _time.inPhysicsStep = false;
    }

    for (WorldSystem* s : _systems) s->Input();
    // Each dispatch has a flush before it, so components that went live earlier in the frame get
    // OnStart before their first OnUpdate or OnLateUpdate.
    FlushStarts();
    _updateList.Dispatch([](Component* c) { HookFailures::Guard(c, "OnUpdate", [c] { c->OnUpdate(); }); });
    _routines.ResumeFrame();
    for (WorldSystem* s : _systems) s->Animate(_time.delta);
    FlushStarts();
    _lateList.Dispatch([](Component* c) { HookFailures::Guard(c, "OnLateUpdate", [c] { c->OnLateUpdate(); }); });
    // Placed before Render, so objects destroyed during the updates are gone from the picture.
    // Requests made later in the frame wait for the next one.
    ProcessDeferredDestroys();
    // The dispatches above have returned by now, so no removed component's update hook from this
    // frame is still running when the memory goes.
    FreeZombies();
    for (WorldSystem* s : _systems) s->Render();
    FlushStarts();
    _routines.ResumeEndOfFrame();
}

}  // namespace engine
