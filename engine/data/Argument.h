#pragma once
// The constant argument of a bound event listener, or the argument an event passes on:
// nothing, an int, a float, a string, a bool or an object.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace engine::data {

enum class ArgKind { None, Int, Float, String, Bool, Object };

using Argument = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;

inline ArgKind KindOf(const Argument& a) { return static_cast<ArgKind>(a.index()); }
const char* ArgKindName(ArgKind kind);

// The argument kind a C++ parameter type takes, for method registration.
template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, Object*> || std::is_same_v<D, Ref<Object>>) return ArgKind::Object;
    else static_assert(sizeof(D) == 0, "content methods take int, float, std::string, bool, Object* or Ref<Object>");
}

// Pulls a C++ parameter out of an argument of the matching kind.
template <class A>
decltype(auto) ArgValue(const Argument& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Object*>) return std::get<Ref<Object>>(a).Get();
    else return static_cast<const D&>(std::get<D>(a));
}

}  // namespace engine::data
