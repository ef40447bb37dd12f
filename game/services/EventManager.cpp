#include "game/services/EventManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/feet/FootManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/ui/FinishView.h"
#include "game/ui/ShopView.h"

#include <exception>

namespace game::services {
namespace {

// Level 0 stands for "no current level", so an event raised outside a level still carries the key.
std::int32_t CurrentLevelNumber() {
    return flow::LevelManager::HasCurrentLevel() ? flow::LevelManager::CurrentLevel().Number : 0;
}

// Runs the report and turns whatever it throws into a log line. The function is noexcept, so an
// exception leaving it would end the process; that is why the logging calls sit in try blocks too,
// and a failure to log is dropped.
template <class F>
void Guarded(std::string_view eventName, F&& report) noexcept {
    try {
        report();
    } catch (const std::exception& e) {
        try {
            engine::Log().error("Analytics: the event \"{}\" was not reported: {}", eventName, e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            engine::Log().error("Analytics: the event \"{}\" was not reported", eventName);
        } catch (...) {
        }
    }
}

}  // namespace

void EventManager::Init() {
    if (isInit) return;
    flow::GameManager::OnFinish().Add(&OnLevelFinish);
    player::Player::OnPlayerDead().Add(&OnPlayerDead);
    player::Player::OnPlayerResurrect().Add(&OnPlayerResurrect);
    ui::ShopView::OnShopViewOpen().Add(&OnShopViewOpen);
    feet::FootManager::OnAdRandom().Add(&OnAdRandom);
    ui::FinishView::OnAdGetBonus().Add(&OnAdGetBonus);
    isInit = true;
}

void EventManager::Send(std::string_view eventName) noexcept {
    Guarded(eventName, [&] { engine::services::Services::Analytics().Report(eventName); });
}

void EventManager::Send(std::string_view eventName, const engine::services::NamedValues& keys) noexcept {
    Guarded(eventName, [&] { engine::services::Services::Analytics().Report(eventName, keys); });
}

void EventManager::OnLevelFinish() noexcept {
    // This outer guard covers GetFinishData, the level lookup and the building of the key list.
    // The Send inside has its own guard, so a failing report is logged there once and does not
    // reach this one.
    Guarded("game_level_finish", [] {
        const flow::GameFinishData d = flow::GameManager::GetFinishData();
        Send("game_level_finish", {{"level", CurrentLevelNumber()},
                                   {"time", d.currentGameTime},
                                   {"stars", d.stars},
                                   {"killed", d.killedEntity}});
    });
}

void EventManager::OnPlayerDead() noexcept {
    Guarded("game_player_dead", [] {
        Send("game_player_dead", {{"level", CurrentLevelNumber()}, {"time", flow::GameManager::GameTime()}});
    });
}

void EventManager::OnPlayerResurrect() noexcept {
    Guarded("game_player_resurrect", [] {
        Send("game_player_resurrect", {{"level", CurrentLevelNumber()}, {"time", flow::GameManager::GameTime()}});
    });
}

void EventManager::OnShopViewOpen() noexcept { Send("game_open_shop"); }
void EventManager::OnAdRandom() noexcept { Send("ad_foot_random"); }
void EventManager::OnAdGetBonus() noexcept { Send("ad_get_bonus"); }


}  // namespace game::services
