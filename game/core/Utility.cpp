/*
 * Rounds a float for display by scaling, rounding and dividing back.
 */
#include "game/core/Utility.h"

#include "engine/math/Scalar.h"

#include <cmath>
#include <string>

namespace game::core {

float AroundDecimal(float value, int count) {
    if (count < 0) throw std::invalid_argument("AroundDecimal: count must not be negative, got " + std::to_string(count));
    // A count of 0 gives m = 1, rounding to a whole number.
    const auto m = static_cast<float>(engine::math::TruncateToInt(static_cast<float>(std::pow(10.0, count))));
    return engine::math::Round(m * value) / m;
}

}  // namespace game::core
