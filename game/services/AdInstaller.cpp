#include "game/services/AdInstaller.h"

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/core/RemoteConfigManager.h"

namespace game::services {

void AdInstaller::OnInstall() {
    _player = GetWorld().FindObjectOfType<player::Player>();
    // The callback holds a plain pointer to this installer, so OnDestroy has to remove it while
    // the player still lives.
    if (player::Player* p = _player.Get()) p->OnDeadCallback.Add<&AdInstaller::OnPlayerDeadCallback>(this);
    _gameFinish = engine::Subscription::Make<&AdInstaller::OnGameFinish>(flow::GameManager::OnFinish(), this);
}

// A player already gone took its callback list with it.
void AdInstaller::OnDestroy() {
    if (player::Player* p = _player.Get()) p->OnDeadCallback.Remove<&AdInstaller::OnPlayerDeadCallback>(this);
    _gameFinish.Reset();
}

void AdInstaller::OnGameFinish() {
    if (core::RemoteConfigManager::ad_mode_game_finish) ShowAd();
}

void AdInstaller::OnPlayerDeadCallback() {
    if (core::RemoteConfigManager::ad_mode_player_dead) ShowAd();
}

void AdInstaller::ShowAd() {
    const std::int32_t every = core::RemoteConfigManager::ad_mode_inter;
    if (every < 1) return;
    ++adCallCount;
    if (adCallCount >= every) {
        engine::services::Services::Ads().ShowInterstitial();
        adCallCount = 0;
    }
}

}  // namespace game::services
