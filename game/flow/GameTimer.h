#pragma once
// Advances the game clock by the scaled frame time every frame (0 while frozen, but the clock's
// change notification still goes out).
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

namespace game::flow {

class GameTimer final : public engine::Component {
public:
    void OnUpdate() override { GameManager::SetGameTime(GameManager::GameTime() + engine::Time::Delta()); }
};

}  // namespace game::flow
