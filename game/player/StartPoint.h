#pragma once
// Marks where the player starts.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game::player {

class StartPoint final : public engine::Component {
public:
    glm::vec3 Position() const { return GetTransform().Position(); }
    glm::quat Rotation() const { return GetTransform().Rotation(); }
};

}  // namespace game::player
