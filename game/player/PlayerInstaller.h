#pragma once
// Uses the scene's player or instantiates the player template at the start point, and hands it
// to the game flow.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "game/core/Installer.h"
#include "game/player/StartPoint.h"

namespace game::player {

class PlayerInstaller final : public core::Installer {
public:
    engine::Ref<player::StartPoint> StartPoint;
    engine::data::TemplateRef PlayerTemplate;

    void OnInstall() override;

    static void Describe(engine::data::Fields<PlayerInstaller>& f) {
        f("StartPoint", &PlayerInstaller::StartPoint)("PlayerTemplate", &PlayerInstaller::PlayerTemplate);
    }
};

}  // namespace game::player
