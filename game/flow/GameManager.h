#pragma once
// One level play: the run state (the global time scale: 0 before the run and while paused, 1
// while running), the game clock, the last finish record and the scene's player.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "game/flow/GameFinishData.h"

namespace game::player {
class Player;
}

namespace game::flow {

// GameManager::Player: reads and sets the current run's player, as a Ref would.
class RunPlayer {
public:
    RunPlayer& operator=(const engine::Ref<player::Player>& player);
    player::Player* Get() const;
    player::Player* operator->() const;
    explicit operator bool() const { return Get() != nullptr; }
    operator engine::Ref<player::Player>() const;
};

class GameManager {
public:
    static engine::Notification<>& OnRun();
    static engine::Notification<>& OnFinish();
    static engine::Notification<>& OnPause();
    static engine::Notification<>& OnUnpause();
    static engine::Notification<>& OnChangedTime();

    // The scene's player, set by the player installer; reads absent once its scene is gone.
    static RunPlayer Player;

    static bool IsPause();
    static float GameTime();
    static void SetGameTime(float time);

    static void ToPreRun();
    static void Run();
    static void Pause();
    static void Unpause();
    static void Finish();
    static void ResurrectAd();
    static GameFinishData GetFinishData();
};

}  // namespace game::flow
