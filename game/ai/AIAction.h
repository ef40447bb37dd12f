#pragma once
// What an aggressive enemy does besides chasing: a blow, a burst of bullets, an animation, or a
// group of these. The aggressive state starts an action with Run and updates it once per physics
// step until it reports itself finished; Finish starts the cooldown (Rate seconds of scaled time,
// counted down every frame in every state) and ends the work. The moments inside an attack
// (OnDamage at the hit or shot, OnFinish at the end) are animation events of the attack clips.
//
// An action that plays a state on a layer is also finished when, at least one animation
// evaluation after it started, that state is no longer the layer's current one: something else
// (the dance, "Idle" after a resurrection) replaced it and its end event will never come.
//
// An enemy's animation events reach all its actions; each answers only the events of the state
// it played itself, while it works, so one action's clip never ends or fires another.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ai/MovementInfo.h"

#include <cstdint>
#include <string>

namespace game::ai {

class EntityBrain;

class AIAction : public engine::Component {
public:
    engine::Ref<EntityBrain> Brain;
    ai::MovementInfo MovementInfo;
    float Rate = 1.0f;

    virtual bool CanRun() const { return rateTimer == 0.0f; }
    virtual bool IsWorking() const { return isWorking; }
    virtual void SetIsWorking(bool working) { isWorking = working; }
    // Does not test CanRun: the caller does.
    virtual void Run();
    // Starts the cooldown and ends the work; OnFinish is not called.
    virtual void Finish();
    virtual void UpdateAction(float dt) = 0;
    virtual void OnRun() = 0;
    virtual void OnFinish() = 0;

    float RateTimer() const { return rateTimer; }

    void OnUpdate() override;

    static void Describe(engine::data::Fields<AIAction>& f);

protected:
    // The brain walks and turns toward the player with this action's figures.
    void ChaseTarget(float dt);
    // Plays state on layer through the brain; its events are this action's from then on. False
    // without an animator.
    bool PlayOwned(const std::string& state, int layer, bool fromStart);
    // PlayOwned, and watches that the state stays current (see above).
    void PlayWatched(const std::string& state, int layer, bool fromStart);
    // Inside an animation event: whether it is of the state this action played, while it works.
    bool OwnsEvent() const;

    float rateTimer = 0.0f;
    bool isWorking = false;

private:
    void FinishEvent() {
        if (OwnsEvent()) OnFinish();
    }

    const std::string* _ownedState = nullptr;
    int _ownedLayer = -1;
    const std::string* _watchedState = nullptr;
    int _watchedLayer = -1;
    std::uint64_t _playFrame = 0;
};

}  // namespace game::ai
