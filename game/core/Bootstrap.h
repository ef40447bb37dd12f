#pragma once
// One process-wide start-up step. The start-up object calls Init() once per process, in the order
// of its list, from its creation hook.
#include "engine/core/Component.h"

namespace game::core {

class Bootstrap : public engine::Component {
public:
    virtual void Init() = 0;
};

}  // namespace game::core
