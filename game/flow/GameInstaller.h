#pragma once
// Makes the scene's "GameTimer" and freezes the game until the run starts.
#include "engine/core/World.h"
#include "game/core/Installer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameTimer.h"

namespace game::flow {

class GameInstaller final : public core::Installer {
public:
    void OnInstall() override {
        GetWorld().CreateObject("GameTimer")->AddComponent<GameTimer>();
        GameManager::ToPreRun();
    }
};

}  // namespace game::flow
