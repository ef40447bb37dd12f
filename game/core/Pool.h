#pragma once
// Pool<T>: copies of one template made up front under a hidden container and handed out on
// request, so firing a bullet neither instantiates nor destroys anything.
//
// An unlimited pool hands out the first waiting element and grows by one when every element is
// out; it never shrinks. A limited pool never grows: it hands out its elements in rotation, the
// least recently handed-out one first, even when that one is still in use. Elements are never
// destroyed by the pool; when the scene holding the container goes away the pool reads empty and
// PoolStorage builds a new one on the next request.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/IPool.h"
#include "game/core/PoolElement.h"

#include <algorithm>
#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace game::core {

template <class T>
    requires std::derived_from<T, PoolElement>
class Pool final : public IPool {
public:
    Pool(int count, std::shared_ptr<const engine::data::Template> templ, bool isLimited, engine::Transform* localParent)
        : Template(std::move(templ)) {
        Container = CreatePoolContainer(localParent, "Container (" + Template->Name() + ")");
        Elements.reserve(static_cast<std::size_t>(std::max(count, 0)));
        // Elements are mostly handed out to the scene's root.
        if (engine::Scene* scene = Container->GetScene()) scene->ReserveRoots(Elements.capacity());
        for (T* element : CreateElements(count))
            if (element) Add(element);
        IsLimited = isLimited;
    }
    ~Pool() override {
        for (const engine::Ref<T>& e : Elements)
            if (T* element = e.Get()) element->ForgetPool(this);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The element to hand out next (see the class comment), made when none qualifies; it is not
    // activated. nullptr only when the template has no T on its root.
    T* Get() {
        if (IsLimited) {
            for (const engine::Ref<T>& e : Elements)
                if (T* element = e.Get()) return element;
        } else {
            for (; FirstWaiting < Elements.size(); ++FirstWaiting)
                if (T* element = Elements[FirstWaiting].Get(); element && element->IsInPool) return element;
        }
        T* made = CreateElement();
        if (made) Add(made);
        return made;
    }

    // Get(), then out of the pool: under newParent (nullptr: the scene root) with the local
    // values it had, active.
    T* Get(engine::Transform* newParent) {
        T* element = Get();
        if (!element) return nullptr;
        element->GetTransform().SetParent(newParent, false);
        element->GetObject().SetActive(true);
        element->IsInPool = false;
        if (IsLimited) {
            auto it = std::find_if(Elements.begin(), Elements.end(), [&](const engine::Ref<T>& e) { return e == element; });
            if (it != Elements.end()) std::rotate(it, it + 1, Elements.end());
        }
        return element;
    }

    void ReturnToPool(PoolElement& poolElement) override {
        if (engine::Object* container = Container.Get()) poolElement.GetTransform().SetParent(&container->GetTransform(), true);
        poolElement.GetObject().SetActive(false);
        poolElement.IsInPool = true;
        FirstWaiting = std::min(FirstWaiting, poolElement.PoolSlot);
    }

    // Also when the container went without its elements (a handed-out element outlives it).
    bool IsEmpty() const override { return Elements.empty() || !Elements.front() || !Container; }

    // For tests and diagnostics.
    const std::vector<engine::Ref<T>>& GetElements() const { return Elements; }
    engine::Object* GetContainer() const { return Container.Get(); }
    bool Limited() const { return IsLimited; }

private:
    static engine::Ref<engine::Object> CreatePoolContainer(engine::Transform* containerParent, std::string name) {
        engine::World& world = containerParent ? containerParent->GetObject().GetWorld() : engine::World::Require();
        engine::Object* container = world.CreateObject(std::move(name));
        container->SetActive(false);
        container->GetTransform().SetParent(containerParent);
        return container->GetRef();
    }

    T* CreateElement() {
        engine::Object* container = Container.Get();
        if (!container) return nullptr;
        engine::Object* root = Template->Instantiate(container->GetWorld(), &container->GetTransform());
        if (!root) return nullptr;
        T* element = root->template GetComponent<T>();
        if (!element) {
            engine::Log().error("{}: the pooled template has no {} on its root", Template->Path(), typeid(T).name());
            container->GetWorld().DestroyImmediate(root);
            return nullptr;
        }
        element->InitPoolElement(this);
        element->ReturnToPool();
        // Its first flight then allocates nothing.
        if (auto* physics = engine::physics::PhysicsWorld::Find(container->GetWorld())) physics->Prepare(*root);
        return element;
    }

    void Add(T* element) {
        element->PoolSlot = Elements.size();
        Elements.emplace_back(element);
    }

    std::vector<T*> CreateElements(int count) {
        std::vector<T*> made;
        made.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) made.push_back(CreateElement());
        return made;
    }

    engine::Ref<engine::Object> Container;
    std::shared_ptr<const engine::data::Template> Template;
    std::vector<engine::Ref<T>> Elements;  // creation order; a limited pool moves each one handed out to the back
    // An unlimited pool's elements before this one are all handed out (or gone).
    std::size_t FirstWaiting = 0;
    bool IsLimited = false;
};

}  // namespace game::core
