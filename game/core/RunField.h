#pragma once
// RunField: a static member name (`RemoteConfigManager::ad_mode_inter`) that reads and writes a
// field of the current run's state, so that callers keep the member's spelling while the value
// lives and dies with the world.
#include "engine/core/World.h"

#include <type_traits>

namespace game::core {

template <class State, class T, T State::*Field>
class RunField {
public:
    static T& Value() { return engine::World::Require().RunState<State>().*Field; }
    operator T() const { return Value(); }
    RunField& operator=(const T& value) {
        Value() = value;
        return *this;
    }
    RunField& operator++()
        requires requires(T& t) { ++t; }
    {
        ++Value();
        return *this;
    }
    // For pointers: the pointee's members.
    T operator->() const
        requires std::is_pointer_v<T>
    {
        return Value();
    }
    // For handles (Ref): the target, or nullptr.
    auto Get() const
        requires requires(const T& t) { t.Get(); }
    {
        return Value().Get();
    }
};

}  // namespace game::core
