#include "game/player/Player.h"

#include "engine/core/World.h"

namespace game::player {
namespace {
struct PlayerState {
    engine::Notification<> onPlayerDead, onPlayerResurrect;
};

PlayerState& S() { return engine::World::Require().RunState<PlayerState>(); }
engine::Notification<>& Dead() { return S().onPlayerDead; }
engine::Notification<>& Resurrected() { return S().onPlayerResurrect; }
}  // namespace

engine::Notification<>& Player::OnPlayerDead() { return Dead(); }
engine::Notification<>& Player::OnPlayerResurrect() { return Resurrected(); }

void Player::OnCreate() {
    Entity::OnCreate();
    _receiversScratch.reserve(TriggerReceivers.size());
}

void Player::OnDead() {
    Damageable::OnDead();
    if (auto* b = brain.Get()) b->SetEnabled(false);
    Dead().Raise();
}

void Player::Resurrect() {
    if (auto* b = brain.Get()) b->SetEnabled(true);
    Entity::Resurrect();
    Resurrected().Raise();
}

void Player::OnTriggerBegin(engine::physics::Collider& other) {
    // Receivers may end the level or destroy things: walk a snapshot of handles, kept in a
    // member so that a pickup does not allocate (a receiver's own trigger walks a copy).
    std::vector<engine::Ref<TriggerReceiver>> nested;
    std::vector<engine::Ref<TriggerReceiver>>& receivers = _delivering ? nested : _receiversScratch;
    receivers.assign(TriggerReceivers.begin(), TriggerReceivers.end());
    struct Delivering {
        bool& flag;
        const bool was;
        explicit Delivering(bool& f) : flag(f), was(f) { flag = true; }
        ~Delivering() { flag = was; }
    } delivering(_delivering);
    for (const auto& r : receivers)
        if (TriggerReceiver* receiver = r.Get()) receiver->Receive(other);
}

}  // namespace game::player
