#include "game/services/EventManager.h"

#include "engine/services/Services.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

namespace game::services {
namespace {

std::int32_t CurrentLevelNumber() {
    return flow::LevelManager::HasCurrentLevel() ? flow::LevelManager::CurrentLevel().Number : 0;
}

}  // namespace

void EventManager::Init() {
    if (isInit) return;
    flow::GameManager::OnFinish().Add(&OnLevelFinish);
    player::Player::OnPlayerDead().Add(&OnPlayerDead);
    player::Player::OnPlayerResurrect().Add(&OnPlayerResurrect);
    isInit = true;
}

void EventManager::Send(std::string_view eventName) { engine::services::Services::Analytics().Report(eventName); }

void EventManager::Send(std::string_view eventName, const engine::services::NamedValues& keys) {
    engine::services::Services::Analytics().Report(eventName, keys);
}

void EventManager::OnLevelFinish() {
    const flow::GameFinishData d = flow::GameManager::GetFinishData();
    Send("game_level_finish", {{"level", CurrentLevelNumber()},
                               {"time", d.currentGameTime},
                               {"stars", d.stars},
                               {"killed", d.killedEntity}});
}

void EventManager::OnPlayerDead() {
    Send("game_player_dead", {{"level", CurrentLevelNumber()}, {"time", flow::GameManager::GameTime()}});
}

void EventManager::OnPlayerResurrect() {
    Send("game_player_resurrect", {{"level", CurrentLevelNumber()}, {"time", flow::GameManager::GameTime()}});
}

void EventManager::ResetForTests() {
    if (!isInit) return;
    flow::GameManager::OnFinish().Remove(&OnLevelFinish);
    player::Player::OnPlayerDead().Remove(&OnPlayerDead);
    player::Player::OnPlayerResurrect().Remove(&OnPlayerResurrect);
    isInit = false;
}

}  // namespace game::services
