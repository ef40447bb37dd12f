#pragma once
// BoundEvent<> / BoundEvent<A>: an event whose listeners are partly authored in content (a
// button's click, a screen's opened event, an initialisation event) and partly added at run time.
//
// Authored listeners, in content:
//   "onClick": [{"target": {"object": "Panel", "component": "ShopView"}, "method": "OnClick_Select"},
//               {"target": "Stars/3", "method": "SetActive", "arg": true}]
// A target names an object (then the first of its components whose type registered the method,
// or the object's own "SetActive") or one component. The optional constant "arg" (int, float,
// string, bool or an object path) is passed instead of the event's argument. An unknown method or
// an argument of the wrong kind is an error at load.
//
// Invoke runs the authored listeners first, in authored order, then the run-time listeners in the
// order they were added, the set being taken anew per raise; listeners whose target has been
// destroyed are skipped. Each listener is one guarded call (HookFailures): a failing one is
// logged and the next still runs. Removing a run-time listener removes all of its occurrences.
#include "engine/core/Handle.h"
#include "engine/core/HookFailures.h"
#include "engine/data/Argument.h"
#include "engine/data/Codec.h"

#include <memory>
#include <vector>

namespace engine::data {

class ComponentType;
struct MethodInfo;

struct AuthoredListener {
    Ref<Object> object;
    Ref<Component> component;            // set when the target is a component
    const ComponentType* type = nullptr;  // the component's type; null for an object method
    const MethodInfo* method = nullptr;
    bool hasConstant = false;
    Argument constant;
};

class BoundEventBase {
public:
    const std::vector<AuthoredListener>& Authored() const { return _authored; }
    void SetAuthored(std::vector<AuthoredListener> listeners) { _authored = std::move(listeners); }

    // Loader support (BoundEvent.cpp).
    static void ReadListeners(const JsonNode& n, BoundEventBase& event, ArgKind eventArg, ReadContext& ctx, const TypeDesc* self);
    static void DumpListeners(const BoundEventBase& event, DumpWriter& out);
    static void* ChildOf(BoundEventBase& event, const PathStep& step);

protected:
    void InvokeAuthored(const Argument& eventArg) const;

    std::vector<AuthoredListener> _authored;
};

template <class... Args>
class BoundEvent : public BoundEventBase {
    static_assert(sizeof...(Args) <= 1, "a bound event passes at most one argument");

public:
    void Invoke(Args... args) const {
        InvokeAuthored(ToArgument(args...));
        if (!_slots) return;
        std::shared_ptr<const std::vector<Slot>> snapshot = _slots;
        for (const Slot& s : *snapshot) {
            const Handled* target = s.handled ? HandleTable::Instance().Resolve(s.handle) : nullptr;
            if (s.handled && !target) continue;
            HookFailures::Guard(target, "listener", [&] { s.thunk(s.target, args...); });
        }
    }

    // A member function of a target: AddListener<&Hud::OnOpened>(this).
    template <auto Method, class T>
    void AddListener(T* target) {
        Slot s{target, &MemberThunk<Method, T>, {}, false};
        if constexpr (std::is_base_of_v<Handled, T>) {
            s.handle = static_cast<const Handled*>(target)->Handle();
            s.handled = true;
        }
        Insert(s);
    }
    template <auto Method, class T>
    void RemoveListener(T* target) {
        EraseAll(target, &MemberThunk<Method, T>);
    }
    void AddListener(void (*fn)(Args...)) { Insert(Slot{reinterpret_cast<void*>(fn), &FreeThunk, {}, false}); }
    void RemoveListener(void (*fn)(Args...)) { EraseAll(reinterpret_cast<void*>(fn), &FreeThunk); }
    void RemoveAllListeners() { _slots.reset(); }
    std::size_t ListenerCount() const { return _slots ? _slots->size() : 0; }

    static constexpr ArgKind kArg = [] {
        if constexpr (sizeof...(Args) == 0)
            return ArgKind::None;
        else
            return ArgKindOf<Args...>();
    }();

private:
    using Thunk = void (*)(void* target, Args...);
    struct Slot {
        void* target;
        Thunk thunk;
        HandleId handle;
        bool handled;
    };

    static Argument ToArgument() { return Argument{}; }
    template <class A>
    static Argument ToArgument(const A& a) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, Object*>)
            return Argument(std::in_place_type<Ref<Object>>, Ref<Object>(a));
        else
            return Argument(std::in_place_type<D>, a);
    }

    template <auto Method, class T>
    static void MemberThunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }
    static void FreeThunk(void* target, Args... args) { reinterpret_cast<void (*)(Args...)>(target)(args...); }

    void Insert(const Slot& s) {
        auto next = _slots ? std::make_shared<std::vector<Slot>>(*_slots) : std::make_shared<std::vector<Slot>>();
        next->push_back(s);
        _slots = std::move(next);
    }
    void EraseAll(void* target, Thunk thunk) {
        if (!_slots) return;
        auto next = std::make_shared<std::vector<Slot>>();
        for (const Slot& s : *_slots)
            if (s.target != target || s.thunk != thunk) next->push_back(s);
        if (next->size() == _slots->size()) return;
        if (next->empty())
            _slots.reset();
        else
            _slots = std::move(next);
    }

    std::shared_ptr<const std::vector<Slot>> _slots;
};

template <class... Args>
struct Codec<BoundEvent<Args...>> {
    static std::string Name() { return "event"; }
    static void Read(const JsonNode& n, BoundEvent<Args...>& v, ReadContext& ctx) {
        BoundEventBase::ReadListeners(n, v, BoundEvent<Args...>::kArg, ctx, &TypeOf<BoundEvent<Args...>>());
    }
    // Copying a prepared event into a component hands over the authored listeners only.
    static void Copy(BoundEvent<Args...>& dst, const BoundEvent<Args...>& src) { dst.SetAuthored(src.Authored()); }
    static void Dump(const BoundEvent<Args...>& v, DumpWriter& out) { BoundEventBase::DumpListeners(v, out); }
    static void* Child(BoundEvent<Args...>& v, const PathStep& step) { return BoundEventBase::ChildOf(v, step); }
};

}  // namespace engine::data
