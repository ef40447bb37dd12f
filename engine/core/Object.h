#pragma once
// Object: a named node of a scene with a transform, a tag, a layer (0–31), an active flag, and an
// ordered list of components. Objects are created and destroyed through the World; they are
// addressed weakly through Ref<Object>.
//
// Active self is the own flag; active in hierarchy also needs every ancestor active. Hooks,
// routines, physics, rendering, UI events and by-type lookups all use active in hierarchy.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class World;

class Object final : public Handled {
public:
    ~Object() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    World& GetWorld() const { return *_world; }
    Scene* GetScene() const { return _scene; }
    Ref<Object> GetRef() { return Ref<Object>(this); }

    // True between a deferred destroy request and its removal.
    bool DestroyRequested() const { return _destroyRequested; }
    bool Removed() const { return _removed; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), Component::HooksOf<T>());
        return raw;
    }
    // Adds a component made elsewhere (content loading); hooks is Component::HooksOf<its type>().
    Component* AddComponent(std::unique_ptr<Component> c, std::uint32_t hooks) { return Attach(std::move(c), hooks); }

    // Lookups on this object alone; they ignore activity and enabled flags.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_removed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_removed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Self, then descendants depth-first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.Children())
            if (auto* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : _transform.Children())
            child->GetObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // Self, then ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) {
        for (Transform* t = &_transform; t; t = t->Parent()) {
            Object& o = t->GetObject();
            if (!includeInactive && !o._activeInHierarchy) continue;
            if (auto* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // GetComponent for a kind: the first one not removed, found without a cast.
    Component* ComponentOfKind(ComponentKind kind) const {
        for (const auto& c : _components)
            if (!c->_removed && c->_kind == kind) return c.get();
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Object(World& world, std::string name);
    Component* Attach(std::unique_ptr<Component> c, std::uint32_t hooks);

    World* _world;
    Scene* _scene = nullptr;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _hooksHeld = false;  // created inside a batch: hooks wait for the batch to end
    bool _destroyRequested = false;
    bool _removed = false;
    bool _survivor = false;
    std::uint64_t _serial = 0;  // creation order
    std::size_t _index = 0;     // slot in the world's object list
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
