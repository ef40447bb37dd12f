#pragma once
// The in-game screen and its random-weapon offer. From level 5 on, once the game runs, the offer
// waits `startDelay` seconds of scaled time, then shows its button at the end of every frame
// exactly while a rewarded video is ready (also while paused). Pressing it hides the button and
// plays a video; a completed one drops a random template of `weapons` at the player (its pickup
// does the rest) and reports "ad_get_random_weapon". Either way the offer waits `nextDelay`
// seconds and starts over. Below level 5, or without a current level, the offer stays off.
// Where the offer is on, kPickupsAhead pickups of each listed weapon wait inactive from the first
// frame, their physics and animation made and their guns ready in the player's hand
// (Hand::PrepareItems); a completed video places a waiting one, so that neither the video's
// opening nor its reward makes anything. Only a weapon drawn more often than that in one level
// has its pickup made when its reward comes.

#include "engine/core/Notification.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/services/ServiceValue.h"
#include "engine/ui/Button.h"
#include "game/ui/View.h"

#include <vector>

namespace game::ui {

class GameView final : public View {
public:
    static constexpr int kFirstOfferLevel = 5;
    // Per weapon: every video of a minute's play at the offer's fastest (the first after 3 s,
    // then one each 8 s) drawing the same weapon. They cost little: waiting, nothing runs.
    static constexpr int kPickupsAhead = 8;

    float startDelay = 3.0f;
    float nextDelay = 8.0f;
    engine::Ref<engine::ui::Button> randomWeaponButton;
    std::vector<engine::data::TemplateRef> weapons;

    void OnCreate() override;
    void OnStart() override;
    void StartSystem();
    void RefreshView();
    void OnClick_RewardingGetRandomWeapon();
    void OnDestroy() override { _run.Reset(); }

    // Injected by tests to make the pick predictable.
    engine::Random* random = nullptr;

    static void Describe(engine::data::Fields<GameView>& f);

private:
    engine::Routine Refresh(float delay);
    void OnRewardComplete(bool complete);
    void SetButtonShown(bool shown);
    void PreparePickup(std::size_t index);
    engine::Subscription _run;
    std::vector<std::vector<engine::Ref<engine::Object>>> _pickups;  // by index into weapons; waiting inactive
    engine::services::NamedValues _rewardEvent{{"level", std::int32_t{0}}, {"time", 0.0f}};
};

}  // namespace game::ui
