#pragma once
// Small helpers every game subsystem shares: the boolean encoding of the key-value store,
// uniform picks from lists, decimal rounding of displayed values, and a plain for-each.
#include "engine/core/Random.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <type_traits>

namespace game::core {

// Booleans live in the store as integers: anything above 0 reads true, so 2 is true and
// 0 or any negative value is false. Writing stores 1 or 0.
constexpr bool ToBool(int value) { return value > 0; }
constexpr int ToInt(bool value) { return value ? 1 : 0; }

// The element at an index drawn uniformly from [0, size) with `random`. The list must not be
// empty: an empty one throws std::invalid_argument (a content or programming error).
// Returns a reference into a list the caller holds, and a copy when handed a temporary.
template <std::ranges::forward_range List>
    requires std::ranges::sized_range<List>
decltype(auto) GetRandom(List&& list, engine::Random& random = engine::Random::Global()) {
    const auto size = std::ranges::size(list);
    if (size == 0) throw std::invalid_argument("GetRandom: the list is empty");
    if (size > static_cast<decltype(size)>(INT_MAX)) throw std::invalid_argument("GetRandom: the list is too long");
    const int index = random.Range(0, static_cast<int>(size));
    auto it = std::ranges::next(std::ranges::begin(list), index);
    if constexpr (std::is_lvalue_reference_v<List> || std::ranges::borrowed_range<List>) {
        return *it;
    } else {
        return std::ranges::range_value_t<List>(*it);
    }
}

// value rounded to `count` decimals the way the game shows them: m = 10^count truncated to an
// integer, then rint(m·value) / m in float, halves going to the even neighbour
// (36.25 → 36.2, 36.75 → 36.8). count must be 0 or more (std::invalid_argument otherwise);
// from 10 on, m saturates at the int range.
float AroundDecimal(float value, int count);

// Calls action on each element in enumeration order.
template <std::ranges::input_range Sequence, class Action>
void ForEach(Sequence&& sequence, Action&& action) {
    for (auto&& element : sequence) std::invoke(action, element);
}

}  // namespace game::core
