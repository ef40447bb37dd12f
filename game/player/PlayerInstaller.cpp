/*
 * Gives the level its player and publishes it to the game flow. A Player already in the scene wins
 * over the template; otherwise StartPoint, or the first one found, supplies the pose.
 * GameManager::Player is written last, so a failed install throws and leaves it as it was.
 */
#include "game/player/PlayerInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

#include <stdexcept>

namespace game::player {

void PlayerInstaller::OnInstall() {
    engine::World& world = GetWorld();
    Player* player = world.FindObjectOfType<Player>();
    if (!player) {
        player::StartPoint* start = StartPoint.Get();
        if (!start) start = world.FindObjectOfType<player::StartPoint>();
        if (!start) throw std::runtime_error("PlayerInstaller: the scene has no Player and no StartPoint");
        if (!PlayerTemplate) throw std::runtime_error("PlayerInstaller: no PlayerTemplate is set");
        engine::Object* root = PlayerTemplate->Instantiate(world, start->Position(), start->Rotation());
        // Only the root object is asked for its Player, so one placed on a child counts as
        // missing.
        player = root ? root->GetComponent<Player>() : nullptr;
        if (!player) throw std::runtime_error("PlayerInstaller: the player template has no Player on its root");
    }
    flow::GameManager::Player = player;
}

}  // namespace game::player
