#pragma once
// One of the player's trigger receivers: walking into a pickup (a collider whose own object carries
// a WeaponCollectable) puts its gun into Hand and hides the pickup, whether or not the hand took it.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/player/Hand.h"
#include "game/player/TriggerReceiver.h"

namespace game::player {

class WeaponReceiver final : public TriggerReceiver {
public:
    engine::Ref<player::Hand> Hand;

    void Receive(engine::physics::Collider& collider) override;

    static void Describe(engine::data::Fields<WeaponReceiver>& f) { f.Required("Hand", &WeaponReceiver::Hand); }
};

}  // namespace game::player
