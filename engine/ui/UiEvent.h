#pragma once
// UiEvent<Args...>: the event a widget raises (a button's click, a slider's value change).
// Two kinds of listeners:
// - authored listeners, set once by the content layer from a template (target, method, optional
//   constant); they run first, as one hook that the content layer fills in;
// - run-time listeners added by code, a Notification: subscription order, snapshot per raise.
// Removing a run-time listener takes out every occurrence of it. A component that listens holds
// the Subscription from Subscribe, so its destruction removes it; a target added with
// AddListener must outlive the event or remove itself.
#include "engine/core/Notification.h"

#include <functional>
#include <utility>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using AuthoredHook = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    template <auto Method, class T>
    void AddListener(T* target) {
        _runtime.template Add<Method>(target);
    }
    void AddListener(void (*fn)(Args...)) { _runtime.Add(fn); }
    template <auto Method, class T>
    void RemoveListener(T* target) {
        for (std::size_t n = _runtime.Count(); n > 0; --n) _runtime.template Remove<Method>(target);
    }
    void RemoveListener(void (*fn)(Args...)) {
        for (std::size_t n = _runtime.Count(); n > 0; --n) _runtime.Remove(fn);
    }
    // RAII form for components: the listener goes when the subscription does.
    template <auto Method, class T>
    Subscription Subscribe(T* target) {
        return Subscription::Make<Method>(_runtime, target);
    }
    void RemoveAllListeners() { _runtime.Clear(); }

    // The content layer's bound listeners; an empty hook means none.
    void SetAuthoredListeners(AuthoredHook hook) { _authored = std::move(hook); }
    bool HasAuthoredListeners() const { return static_cast<bool>(_authored); }
    const AuthoredHook& AuthoredListeners() const { return _authored; }

    void Invoke(Args... args) const {
        if (_authored) _authored(args...);
        _runtime.Raise(args...);
    }

    std::size_t RuntimeListenerCount() const { return _runtime.Count(); }
    Notification<Args...>& Runtime() { return _runtime; }

private:
    AuthoredHook _authored;
    Notification<Args...> _runtime;
};

}  // namespace engine::ui
