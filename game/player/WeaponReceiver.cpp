/*
 * Picks the weapon pickups out of the player's trigger contacts and ignores the rest; a pickup is
 * hidden even when Hand is unset.
 */
#include "game/player/WeaponReceiver.h"

#include "engine/physics/Collider.h"
#include "game/player/WeaponCollectable.h"

namespace game::player {

void WeaponReceiver::Receive(engine::physics::Collider& collider) {
    auto* collectable = collider.GetObject().GetComponent<WeaponCollectable>();
    if (!collectable) return;
    if (player::Hand* hand = Hand.Get()) hand->TrySetItem(collectable->WeaponTemplate);
    collectable->Hide();
}

}  // namespace game::player
