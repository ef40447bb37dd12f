#pragma once
// The player's health as a row of stars: whole units of health (truncated) are full stars.
// Follows the player's OnChangedHealth from its first frame. Left unset, `player` is the scene's
// player (GameManager::Player), since the HUD and the player come from separate templates.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/player/Player.h"
#include "game/ui/StarFrame.h"

namespace game::ui {

class HealthBar final : public engine::Component {
public:
    engine::Ref<player::Player> player;
    engine::Ref<StarFrame> starFrame;

    void OnStart() override;
    void RefreshView();
    void OnDestroy() override;

    static void Describe(engine::data::Fields<HealthBar>& f) {
        f("player", &HealthBar::player)("starFrame", &HealthBar::starFrame);
    }

private:
    bool _subscribed = false;
};

}  // namespace game::ui
