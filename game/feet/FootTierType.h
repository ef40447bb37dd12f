/*
 * The tiers a foot can have, with their names listed for the engine.
 */
#pragma once
#include "engine/data/EnumNames.h"

#include <cstdint>

namespace game::feet {

enum class FootTierType : std::int32_t { Common = 0, Rare = 1, Legendary = 2 };
FOOTFALL_ENUM_NAMES(FootTierType, Common, Rare, Legendary)

}  // namespace game::feet
