#pragma once
// Ref<T>: a weak handle to an object or component. It reads as absent (false, == nullptr) once
// the target has been removed; until a deferred destroy is carried out it still reads present.
// Containers may keep dead refs safely. Using a dead ref through -> or * is a programming error.
#include "engine/core/Handle.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const Handled*>(target)->Handle() : HandleId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _id(other.Id()) {}

    T* Get() const { return static_cast<T*>(static_cast<Handled*>(HandleTable::Instance().Resolve(_id))); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "use of a destroyed or empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }

    HandleId Id() const { return _id; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    HandleId _id;
};

// Ref of a derived type when the target is one, otherwise absent.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
