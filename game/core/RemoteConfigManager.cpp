/*
 * Clamps a remotely supplied factor to the permitted range and logs each correction.
 */
#include "game/core/RemoteConfigManager.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace game::core {

float RemoteConfigManager::CapFactor(std::string_view key, float value) {
    if (value >= kFactorMin && value <= kFactorMax) return value;
    // NaN fails both comparisons above and std::clamp would hand it back, so it is caught first;
    // 250 becomes 100.
    const float capped = std::isnan(value) ? kFactorMin : std::clamp(value, kFactorMin, kFactorMax);
    engine::Log().warn("{} {} is outside {} to {}; using {}", key, engine::FormatFloat(value),
                       engine::FormatFloat(kFactorMin), engine::FormatFloat(kFactorMax), engine::FormatFloat(capped));
    return capped;
}


}  // namespace game::core
