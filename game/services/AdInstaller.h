#pragma once
// Game-scene installer of the interstitial policy: an interstitial after every N-th qualifying
// event of play, N = RemoteConfigManager::ad_mode_inter (off below 1). A level finish qualifies
// while ad_mode_game_finish is on, a death of the scene's player while ad_mode_player_dead is
// on (each death counts, also after a resurrection). The count is the run's: it runs on across
// levels, restarts and returns to the menu, and is not stored.
//
// OnInstall finds the scene's Player (installed before this) and subscribes to its death callback
// and to GameManager::OnFinish; destroying the installer (leaving the scene) unsubscribes both.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "game/core/Installer.h"
#include "game/core/RunField.h"

#include <cstdint>

namespace game::player {
class Player;
}

namespace game::services {

struct AdInstallerRun {
    std::int32_t adCallCount = 0;
};

class AdInstaller final : public core::Installer {
public:
    // Qualifying events since the last interstitial.
    static inline core::RunField<AdInstallerRun, std::int32_t, &AdInstallerRun::adCallCount> adCallCount;

    void OnInstall() override;
    void OnDestroy() override;

    void OnGameFinish();
    void OnPlayerDeadCallback();
    // The policy: counts one qualifying event and shows an interstitial on the N-th. The service
    // is not asked whether one is ready; the count restarts either way.
    static void ShowAd();

private:
    engine::Ref<player::Player> _player;
    engine::Subscription _gameFinish;
};

}  // namespace game::services
