#pragma once
// The ordered level list and the current level; awards stars and coins on a finish, opens the
// following level and loads the game scene for a chosen or the next level. Process-wide.
#include "engine/core/Notification.h"
#include "game/flow/LevelInfo.h"

#include <cstdint>
#include <vector>

namespace game::flow {

class LevelManager {
public:
    // The list in play order. LevelStorage hands over its own list, which then is the one used.
    static std::vector<LevelInfo>& Levels();
    static void Init(std::vector<LevelInfo>& levels);

    static bool HasCurrentLevel();
    static LevelInfo& CurrentLevel();
    static void SetCurrentLevel(const LevelInfo& level);  // identity search, first match
    static int CurrentLevelIndex();

    static void LoadLevel(const LevelInfo& level);
    static bool CanLoadNextLevel();
    static void LoadNextLevel();
    static void FinishCurrentLevel(float gameTime, bool isKilledAll, std::int32_t& newStars, std::int32_t& coins);
    static bool CheckNewStars(std::int32_t oldStars, std::int32_t newStars, std::int32_t number);

    static engine::Notification<>& OnNextLevel();
};

}  // namespace game::flow
