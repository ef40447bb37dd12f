#pragma once
// RenderRegistry: the live (enabled, active in hierarchy) render components of one world, kept
// by the components themselves from their enable and disable hooks. The renderer walks these
// lists instead of searching the scene, so a frame costs what is live, not what exists.
// Lists are unordered (removal swaps the last entry in); cameras carry their own sequence.
#include <cstdint>
#include <vector>

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
class Light;
class RenderSettings;
class TrailRenderer;
class ParticleSystem;

// Where a component sits in its registry list; embedded in every registered component.
struct RegistryLink {
    const World* world = nullptr;
    std::int32_t slot = -1;
};

class RenderRegistry {
public:
    template <class T>
    class List {
    public:
        // A level's worth made ahead (and headroom over a loaded scene, Reserve): a list grows
        // in play only past it.
        List() { _items.reserve(256); }
        void Reserve(std::size_t extra) { _items.reserve(_items.size() + extra); }

        void Add(T* item, std::int32_t& slot) {
            if (slot >= 0) return;
            slot = static_cast<std::int32_t>(_items.size());
            _items.push_back(item);
        }
        // slotOf reads the slot stored in an item, so the one swapped into the hole learns its new place.
        template <class SlotOf>
        void Remove(std::int32_t& slot, SlotOf slotOf) {
            if (slot < 0) return;
            const auto i = static_cast<std::size_t>(slot);
            T* last = _items.back();
            _items[i] = last;
            slotOf(*last) = slot;
            _items.pop_back();
            slot = -1;
        }
        const std::vector<T*>& Items() const { return _items; }
        std::size_t Size() const { return _items.size(); }
        bool Empty() const { return _items.empty(); }

    private:
        std::vector<T*> _items;
    };

    // The world's registry, made on first use.
    static RenderRegistry& Of(const World& world);
    // nullptr when nothing of the world has registered.
    static RenderRegistry* Find(const World& world);
    // Forgets the registry of a world once it is empty (called when a component leaves).
    static void ReleaseIfEmpty(const World& world);

    // Called from a component's enable / disable hooks (and its destructor, as a safety net).
    // T declares `friend class RenderRegistry` and has a RegistryLink member named _link.
    template <class T>
    static void Join(List<T> RenderRegistry::*list, T& item, const World& world) {
        item._link.world = &world;
        (Of(world).*list).Add(&item, item._link.slot);
    }
    template <class T>
    static void Leave(List<T> RenderRegistry::*list, T& item) {
        if (item._link.slot < 0) return;
        const World& world = *item._link.world;
        if (RenderRegistry* r = Find(world)) (r->*list).Remove(item._link.slot, [](T& t) -> std::int32_t& { return t._link.slot; });
        item._link.slot = -1;
        ReleaseIfEmpty(world);
    }

    bool Empty() const;
    std::uint64_t NextCameraSequence() { return ++_cameraSequence; }

    List<Camera> cameras;
    List<MeshRenderer> meshRenderers;
    List<SkinnedMeshRenderer> skinnedRenderers;
    List<Light> lights;
    List<RenderSettings> settings;
    List<TrailRenderer> trails;
    List<ParticleSystem> particles;

private:
    std::uint64_t _cameraSequence = 0;
};

}  // namespace engine::render
