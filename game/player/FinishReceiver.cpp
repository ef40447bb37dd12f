/*
 * Compares the tag of the entered collider's object with targetTag and finishes the level on a
 * match.
 */
#include "game/player/FinishReceiver.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"

namespace game::player {

void FinishReceiver::Receive(engine::physics::Collider& collider) {
    if (collider.GetObject().CompareTag(targetTag)) flow::GameManager::Finish();
}

}  // namespace game::player
