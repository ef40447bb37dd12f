#pragma once
// LevelMap: marks the root of an authored level map; no behaviour.
#include "engine/core/Component.h"

namespace game::flow {

class LevelMap final : public engine::Component {};

}  // namespace game::flow
