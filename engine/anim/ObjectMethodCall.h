#pragma once
// Calling a method that content names (an animation event's "method") on every component of one
// object whose type registered it with the data layer (Fields::Method), in component order.
//
// A method without a parameter is called whatever the constant; one with a parameter is called
// when the constant is of its kind, an int constant also serving a float parameter. Components
// removed by an earlier call are skipped, and the constant is passed without being copied, so a
// call allocates nothing of its own. Returns how many components were called; the caller
// decides whether none is an error.
#include "engine/core/Object.h"
#include "engine/data/Argument.h"
#include "engine/data/TypeRegistry.h"

#include <string_view>

namespace engine::anim {

int CallObjectMethod(const data::TypeRegistry& types, Object& object, std::string_view method, const data::Argument& constant);

}  // namespace engine::anim
