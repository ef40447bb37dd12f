#pragma once
// Notification<Args...>: a multicast callback list.
// - Callbacks run in subscription order; adding one twice makes it run twice.
// - Callbacks are identified by (target, function); Remove takes out the last matching occurrence
//   and ignores unknown ones.
// - A raise walks the list as it stood when the raise began: adding or removing inside a raise
//   affects the next raise only. A raise holds the shared array it walks; a change made while one
//   does works on a copy, any other change in place, so raising never allocates and subscribing
//   and unsubscribing allocate only when the array outgrows what it held (Reserve sizes it ahead).
// - An exception thrown by a callback stops the raise and propagates to the raiser.
// Components hold a Subscription member so destruction unsubscribes them.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class NotificationBase {
public:
    virtual ~NotificationBase() = default;
    virtual void RemoveSlot(const void* target, const void* key) = 0;
};

template <class... Args>
class Notification final : public NotificationBase {
public:
    using Thunk = void (*)(void* target, const void* fn, Args...);

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // A member function of an object: Add<&Hud::OnDamage>(this).
    template <auto Method, class T>
    void Add(T* target) {
        Insert({target, &MemberThunk<Method, T>, KeyOf<Method, T>()});
    }
    template <auto Method, class T>
    void Remove(T* target) {
        Erase(target, KeyOf<Method, T>());
    }

    // A free function (or a capture-less lambda converted to one).
    void Add(void (*fn)(Args...)) { Insert({reinterpret_cast<void*>(fn), &FreeThunk, nullptr}); }
    void Remove(void (*fn)(Args...)) { Erase(reinterpret_cast<void*>(fn), nullptr); }

    void Raise(Args... args) const {
        if (!_slots) return;
        // Holding the array keeps it alive even if a callback replaces it.
        std::shared_ptr<const std::vector<Slot>> snapshot = _slots;
        for (const Slot& s : *snapshot) s.thunk(s.target, s.key, args...);
    }

    std::size_t Count() const { return _slots ? _slots->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (_slots && _slots.use_count() == 1)
            _slots->clear();  // keeps its room
        else
            _slots.reset();
    }
    // Room for `count` subscriptions, so that those made during play do not allocate.
    void Reserve(std::size_t count) { Writable().reserve(count); }

    void RemoveSlot(const void* target, const void* key) override { Erase(target, key); }

    template <auto Method, class T>
    static const void* KeyOf() {
        return reinterpret_cast<const void*>(&MemberThunk<Method, T>);
    }

private:
    struct Slot {
        void* target;
        Thunk thunk;
        const void* key;  // identifies the function; the thunk's address for members
    };

    template <auto Method, class T>
    static void MemberThunk(void* target, const void*, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }
    static void FreeThunk(void* target, const void*, Args... args) {
        reinterpret_cast<void (*)(Args...)>(target)(args...);
    }

    // The array to change: this one when no raise is walking it, else a copy that replaces it.
    std::vector<Slot>& Writable() {
        if (!_slots)
            _slots = std::make_shared<std::vector<Slot>>();
        else if (_slots.use_count() > 1)
            _slots = std::make_shared<std::vector<Slot>>(*_slots);
        return *_slots;
    }
    void Insert(Slot slot) { Writable().push_back(slot); }
    void Erase(const void* target, const void* key) {
        if (!_slots) return;
        for (std::size_t i = _slots->size(); i-- > 0;) {
            const Slot& s = (*_slots)[i];
            if (s.target == target && s.key == key) {
                // Emptied, the array stays for the next subscriber.
                std::vector<Slot>& slots = Writable();
                slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<std::vector<Slot>> _slots;
};

// RAII subscription: removes its one occurrence when reset or destroyed.
// The notification must outlive the subscription: a run's notifications (World::RunState) go
// with its world, after its objects, so a holder that is not a component must go before the world.
class Subscription {
public:
    Subscription() = default;
    template <auto Method, class T, class... Args>
    static Subscription Make(Notification<Args...>& n, T* target) {
        n.template Add<Method>(target);
        Subscription s;
        s._notification = &n;
        s._target = target;
        s._key = Notification<Args...>::template KeyOf<Method, T>();
        return s;
    }
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _notification = std::exchange(o._notification, nullptr);
            _target = o._target;
            _key = o._key;
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (_notification) std::exchange(_notification, nullptr)->RemoveSlot(_target, _key);
    }
    bool Active() const { return _notification != nullptr; }

private:
    NotificationBase* _notification = nullptr;
    const void* _target = nullptr;
    const void* _key = nullptr;
};

}  // namespace engine
