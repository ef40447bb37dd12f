#pragma once
// Something the player's trigger contacts are handed to, given the other collider.
#include "engine/core/Component.h"

namespace engine::physics {
class Collider;
}

namespace game::player {

class TriggerReceiver : public engine::Component {
public:
    virtual void Receive(engine::physics::Collider& collider) = 0;
};

}  // namespace game::player
