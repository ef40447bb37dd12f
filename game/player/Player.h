#pragma once
// The entity the person playing controls. While dead its character brain is off, so input no
// longer moves the body. Trigger contacts of its body go to its receivers in list order.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/CharacterBrain.h"
#include "game/combat/Entity.h"
#include "game/player/TriggerReceiver.h"

#include <vector>

namespace game::player {

class Player : public combat::Entity {
public:
    engine::Ref<engine::physics::CharacterBrain> brain;
    std::vector<engine::Ref<TriggerReceiver>> TriggerReceivers;

    static engine::Notification<>& OnPlayerDead();
    static engine::Notification<>& OnPlayerResurrect();

    void OnDead() override;
    void Resurrect() override;
    bool IsPlayer() const override { return true; }
    void OnCreate() override;
    void OnTriggerBegin(engine::physics::Collider& other) override;

    static void Describe(engine::data::Fields<Player>& f) {
        f.Base<combat::Entity>();
        f("brain", &Player::brain)("TriggerReceivers", &Player::TriggerReceivers);
    }

private:
    std::vector<engine::Ref<TriggerReceiver>> _receiversScratch;
    bool _delivering = false;
};

}  // namespace game::player
