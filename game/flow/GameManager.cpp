/*
 * Drives one play of a level through the engine's time scale and a State held by the world.
 * ToPreRun freezes time, Run releases it and zeroes the clock, and Finish counts entities, has
 * LevelManager award stars and coins, and keeps the record. Values are stored before the matching
 * notification goes out, so listeners read the new ones.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/combat/Entity.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

#include <vector>

namespace game::flow {
namespace {

struct State {
    engine::Notification<> onRun, onFinish, onPause, onUnpause, onChangedTime;
    GameFinishData finish;
    float time = 0.0f;
    engine::Ref<player::Player> player;
};

State& S() { return engine::World::Require().RunState<State>(); }

// Runs when the ad reports back. There may be no world at that moment, so it asks Current and
// tests for null instead of using Require.
void OnRewarded(bool completed) {
    if (!completed) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    if (auto* p = world->FindObjectOfType<player::Player>()) p->Resurrect();
}

}  // namespace

// Holds no player itself: each access goes to the State of the world required at that moment.
RunPlayer GameManager::Player;

RunPlayer& RunPlayer::operator=(const engine::Ref<player::Player>& player) {
    S().player = player;
    return *this;
}
player::Player* RunPlayer::Get() const { return S().player.Get(); }
player::Player* RunPlayer::operator->() const { return S().player.operator->(); }
RunPlayer::operator engine::Ref<player::Player>() const { return S().player; }

engine::Notification<>& GameManager::OnRun() { return S().onRun; }
engine::Notification<>& GameManager::OnFinish() { return S().onFinish; }
engine::Notification<>& GameManager::OnPause() { return S().onPause; }
engine::Notification<>& GameManager::OnUnpause() { return S().onUnpause; }
engine::Notification<>& GameManager::OnChangedTime() { return S().onChangedTime; }

bool GameManager::IsPause() { return engine::Time::Scale() == 0.0f; }
float GameManager::GameTime() { return S().time; }
void GameManager::SetGameTime(float time) {
    S().time = time;
    S().onChangedTime.Raise();
}

void GameManager::ToPreRun() { engine::Time::SetScale(0.0f); }

void GameManager::Run() {
    Unpause();
    // Listeners get onUnpause first, while the clock still shows its old time, then onChangedTime
    // at 0, then onRun.
    SetGameTime(0.0f);
    S().onRun.Raise();
}

void GameManager::Pause() {
    engine::Time::SetScale(0.0f);
    S().onPause.Raise();
}

void GameManager::Unpause() {
    engine::Time::SetScale(1.0f);
    S().onUnpause.Raise();
}

void GameManager::Finish() {
    std::vector<combat::Entity*> entities;
    engine::World::Require().FindObjectsOfType(entities);
    const int n = static_cast<int>(entities.size());
    // With 5 entities, of which the player and 1 other live, living ends at 1: 3 of 4 killed. Only
    // 0 counts as all killed.
    int living = -1;  // the player, alive at the finish
    for (combat::Entity* e : entities)
        if (e->Health() > 0.0f) ++living;
    std::int32_t newStars = 0, coins = 0;
    // Throws when there is no current level; the old record then stays and onFinish is not raised.
    LevelManager::FinishCurrentLevel(GameTime(), living == 0, newStars, coins);
    GameFinishData d;
    d.killedEntity = (n - 1) - living;
    d.maxEntity = n - 1;
    d.stars = newStars;
    d.coins = coins;
    d.currentGameTime = GameTime();
    d.requiredGameTime = LevelManager::CurrentLevel().GameTime;
    S().finish = d;
    S().onFinish.Raise();
}

void GameManager::ResurrectAd() { engine::services::Services::Ads().ShowRewardedVideo(&OnRewarded); }

GameFinishData GameManager::GetFinishData() { return S().finish; }

}  // namespace game::flow
