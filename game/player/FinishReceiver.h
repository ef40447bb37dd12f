#pragma once
// Ends the level whenever the player enters a volume tagged targetTag; keeps no state.
#include "engine/data/Fields.h"
#include "game/player/TriggerReceiver.h"

#include <string>

namespace game::player {

class FinishReceiver final : public TriggerReceiver {
public:
    std::string targetTag = "Finish";

    void Receive(engine::physics::Collider& collider) override;

    static void Describe(engine::data::Fields<FinishReceiver>& f) {
        f("targetTag", &FinishReceiver::targetTag, std::string("Finish"));
    }
};

}  // namespace game::player
