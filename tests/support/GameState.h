#pragma once
// Puts every static manager of the game back to a fresh process state, as tests of whole scenes
// need between runs.
#include "engine/core/Random.h"
#include "engine/render/RenderResolution.h"
#include "game/audio/AudioManager.h"
#include "game/combat/Damager.h"
#include "game/core/Bootstraper.h"
#include "game/core/PoolStorage.h"
#include "game/core/RemoteConfigManager.h"
#include "game/feet/FootManager.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/options/AppRating.h"
#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"
#include "game/player/Player.h"
#include "game/services/AdInstaller.h"
#include "game/services/EventManager.h"
#include "game/ui/DynamicResolution.h"
#include "game/ui/FPSFrame.h"
#include "game/ui/FinishView.h"
#include "game/ui/ReviewChecker.h"

#include <cstdlib>

namespace test {

// Whole-game runs draw from the process-wide generator (patrol picks, bullet spread, loot), so each
// starts from one seed and draws the same numbers. FOOTFALL_TEST_SEED picks another.
inline void ResetGameState() {
    const char* seed = std::getenv("FOOTFALL_TEST_SEED");
    engine::Random::Global().Seed(seed ? std::strtoull(seed, nullptr, 10) : 1u);
    game::services::EventManager::ResetForTests();
    game::core::Bootstraper::ResetForTests();
    game::core::PoolStorage::ResetForTests();
    game::flow::GameManager::ResetForTests();
    game::flow::LevelManager::ResetForTests();
    game::flow::BalanceManager::ResetForTests();
    game::feet::FootManager::ResetForTests();
    game::player::Player::ResetForTests();
    game::options::OptionsManager::ResetForTests();
    game::options::PlatformManager::ResetForTests();
    game::combat::Damager::ResetForTests();
    game::core::RemoteConfigManager::ResetForTests();
    game::audio::AudioManager::ResetForTests();
    game::ui::FinishView::ResetForTests();
    game::services::AdInstaller::ResetForTests();
    game::ui::ReviewChecker::ResetForTests();
    game::options::AppRating::ResetForTests();
    game::ui::DynamicResolution::ResetForTests();
    game::ui::FPSFrame::ResetForTests();
    engine::render::RenderResolution::ResetForTests();
}

}  // namespace test
