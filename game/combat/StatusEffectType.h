#pragma once

#include "engine/data/EnumNames.h"

namespace game::combat {

// When an effect is switched on: Damage by every hit the entity takes, Common by resurrection.
enum class StatusEffectType : int { Common = 0, Damage = 1 };
FOOTFALL_ENUM_NAMES(StatusEffectType, Common, Damage)

}  // namespace game::combat
