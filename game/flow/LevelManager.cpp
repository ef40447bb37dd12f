/*
 * Holds the level list and an index into it, and settles what a finish earns. The list belongs to
 * the caller of Init; only its address is kept, so it must outlive its use here.
 * FinishCurrentLevel works out the coins from the stars saved earlier, then stores the results and
 * opens the next level. LoadNextLevel moves on by one index, or goes to the menu after the last
 * level.
 */
#include "game/flow/LevelManager.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/store/WriteGroup.h"
#include "game/flow/BalanceManager.h"
#include "game/core/RemoteConfigManager.h"

#include <stdexcept>

namespace game::flow {
using engine::math::TruncateToInt;

namespace {

struct LevelState {
    std::vector<LevelInfo> empty;
    // Points at the empty list until Init, so Levels() has something to return and HasCurrentLevel
    // is false.
    std::vector<LevelInfo>* levels = &empty;
    int current = 0;
    engine::Notification<> onNextLevel;
};

LevelState& LS() { return engine::World::Require().RunState<LevelState>(); }

}  // namespace

std::vector<LevelInfo>& LevelManager::Levels() { return *LS().levels; }

void LevelManager::Init(std::vector<LevelInfo>& levels) { LS().levels = &levels; }

bool LevelManager::HasCurrentLevel() {
    return LS().current >= 0 && LS().current < static_cast<int>(Levels().size());
}

LevelInfo& LevelManager::CurrentLevel() {
    if (!HasCurrentLevel()) throw std::out_of_range("LevelManager: there is no current level (the level list is empty)");
    return Levels()[static_cast<std::size_t>(LS().current)];
}

void LevelManager::SetCurrentLevel(const LevelInfo& level) {
    auto& levels = Levels();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (&levels[i] == &level) {
            LS().current = static_cast<int>(i);
            return;
        }
    LS().current = -1;  // not in the list: reads as no current level
}

int LevelManager::CurrentLevelIndex() { return LS().current; }

void LevelManager::LoadLevel(const LevelInfo& level) {
    SetCurrentLevel(level);
    engine::World::Require().Scenes().LoadScene("1_Game");
}

// With current at -1 this tests index 0, so the next level is then the first of the list.
bool LevelManager::CanLoadNextLevel() { return LS().current + 1 < static_cast<int>(Levels().size()); }

void LevelManager::LoadNextLevel() {
    if (!CanLoadNextLevel()) {
        engine::World::Require().Scenes().LoadScene("0_Menu");
        return;
    }
    LoadLevel(Levels()[static_cast<std::size_t>(LS().current + 1)]);
    // The current index has already moved when this goes out; the return to the menu raises
    // nothing.
    LS().onNextLevel.Raise();
}

bool LevelManager::CheckNewStars(std::int32_t oldStars, std::int32_t newStars, std::int32_t number) {
    return oldStars < number && newStars >= number;
}

void LevelManager::FinishCurrentLevel(float gameTime, bool isKilledAll, std::int32_t& newStars, std::int32_t& coins) {
    LevelInfo& level = CurrentLevel();
    // Capped again here: the field is public and a test or a later source may set anything.
    const float f = core::RemoteConfigManager::CapFactor("game_complete_level_prize_factor",
                                                            core::RemoteConfigManager::game_complete_level_prize_factor);
    newStars = 1;
    // Compared in whole seconds: with a limit of 60, a time of 60.9 still earns the star.
    if (TruncateToInt(gameTime) <= TruncateToInt(level.GameTime)) ++newStars;
    if (isKilledAll) ++newStars;
    // Read before SetStars below, since the coins depend on which stars are new.
    const std::int32_t oldStars = level.Stars();
    coins = 0;
    // Each newly reached star pays its own amount, truncated by itself: going from 1 to 3 stars at
    // factor 0.75 pays 22 + 15 = 37, and a repeat with 3 stars pays 0.
    if (CheckNewStars(oldStars, newStars, 3)) coins = TruncateToInt(f * 30.0f);
    if (CheckNewStars(oldStars, newStars, 2)) coins += TruncateToInt(f * 20.0f);
    if (CheckNewStars(oldStars, newStars, 1)) coins += TruncateToInt(f * 10.0f);
    // Coins, stars and the unlock are saved as one: a finish cut short must not pay twice.
    const engine::store::WriteGroup together;
    BalanceManager::TryChangeCoins(coins);
    if (level.Stars() < newStars) level.SetStars(newStars);
    if (CanLoadNextLevel()) Levels()[static_cast<std::size_t>(LS().current + 1)].SetIsOpened(true);
}

engine::Notification<>& LevelManager::OnNextLevel() { return LS().onNextLevel; }


}  // namespace game::flow
