/*
 * Runs the offer as a routine that the run notification starts and a button press stops. Creation
 * decides whether there is an offer by making the subscription in _run or leaving it empty, and
 * the first frame stocks pickups only if it was made. A press ends the polling and hands over to
 * the video's callback, which spends one waiting pickup if the video was completed and then starts
 * the polling again with nextDelay.
 */
#include "game/ui/GameView.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"
#include "game/player/WeaponCollectable.h"
#include "game/services/EventManager.h"

namespace game::ui {

void GameView::OnCreate() {
    View::OnCreate();
    SetButtonShown(false);
    if (!flow::LevelManager::HasCurrentLevel()) return;
    // Level 4 stops here and level 5 goes on. Returning leaves _run empty, which OnStart reads as
    // no offer.
    if (flow::LevelManager::CurrentLevel().Number < kFirstOfferLevel) return;
    if (weapons.empty()) {
        // Nothing to hand out: no offer rather than a pick from an empty list.
        engine::Log().warn("GameView '{}': no weapons listed, so no random-weapon offer", GetObject().Name());
        return;
    }
    // Made last, so an active _run means that every check above has passed.
    _run = engine::Subscription::Make<&GameView::StartSystem>(flow::GameManager::OnRun(), this);
}

void GameView::OnStart() {
    if (!_run.Active()) return;
    // Sized like weapons, so that the index drawn in OnRewardComplete also finds that weapon's
    // stock.
    _pickups.resize(weapons.size());
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        _pickups[i].reserve(kPickupsAhead);
        for (int n = 0; n < kPickupsAhead; ++n) PreparePickup(i);
    }
    // The button's labels are laid out while it waits hidden, so that its first showing in play
    // neither rasterises glyphs nor grows their lists.
    if (engine::ui::Button* button = randomWeaponButton.Get()) {
        std::vector<engine::ui::Text*> labels;
        button->GetObject().GetComponentsInChildren(labels, true);
        for (engine::ui::Text* label : labels)
            if (auto* rect = label->GetObject().GetComponent<engine::ui::RectTransform>()) label->Layout(rect->Resolve());
    }
}

// An early return only leaves the stock shorter: OnRewardComplete makes a pickup from a set
// template when it finds none waiting.
void GameView::PreparePickup(std::size_t index) {
    player::Player* p = flow::GameManager::Player.Get();
    const engine::data::TemplateRef& weapon = weapons[index];
    if (!p || !weapon || index >= _pickups.size()) return;
    engine::Object* pickup = weapon->InstantiateInactive(GetWorld());
    if (!pickup) return;
    // Its trigger's physics and its animation's tables are made now, not when a reward shows it.
    if (auto* physics = engine::physics::PhysicsWorld::Find(GetWorld())) physics->Prepare(*pickup);
    std::vector<engine::anim::Animator*> animators;
    pickup->GetComponentsInChildren(animators, true);
    for (engine::anim::Animator* animator : animators) animator->Prepare();
    // Held as a Ref, so that a pickup destroyed while it waits reads as null and is passed over
    // when a reward takes one.
    _pickups[index].push_back(pickup->GetRef());
    player::WeaponCollectable* collectable = pickup->GetComponent<player::WeaponCollectable>();
    if (player::Hand* hand = p->GetObject().GetComponent<player::Hand>(); hand && collectable)
        hand->PrepareItems(collectable->WeaponTemplate, 1);
}

void GameView::StartSystem() { StartRoutine(Refresh(startDelay)); }

// Waits the delay once, then refreshes the button frame after frame until StopAllRoutines ends it.
engine::Routine GameView::Refresh(float delay) {
    co_await engine::Seconds{delay};
    while (true) {
        // This wait hands control back to the engine; without it the loop would never let the
        // frame finish.
        co_await engine::EndOfFrame{};
        RefreshView();
    }
}

void GameView::RefreshView() { SetButtonShown(engine::services::Services::Ads().IsRewardedVideoAvailable()); }

void GameView::OnClick_RewardingGetRandomWeapon() {
    SetButtonShown(false);
    // Ends Refresh, which would otherwise show the button again at the end of a frame while a
    // video is still ready.
    StopAllRoutines();
    // The callback may run after the view is gone, so it captures a Ref and looks the view up
    // again instead of using this.
    engine::Ref<GameView> self = this;
    engine::services::Services::Ads().ShowRewardedVideo([self](bool complete) {
        if (GameView* view = self.Get()) view->OnRewardComplete(complete);
    });
}

void GameView::OnRewardComplete(bool complete) {
    player::Player* p = flow::GameManager::Player.Get();
    if (complete && !weapons.empty() && p) {
        engine::Random& r = random ? *random : engine::Random::Global();
        // Relies on Range leaving out its upper bound: with three weapons the index must be 0, 1
        // or 2.
        const auto index = static_cast<std::size_t>(r.Range(0, static_cast<int>(weapons.size())));
        const engine::data::TemplateRef& weapon = weapons[index];
        if (weapon) {
            const engine::math::Quaternion unturned(1.0f, 0.0f, 0.0f, 0.0f);
            engine::Object* waiting = nullptr;
            // Takes from the back and drops dead references on the way: if the last of 8 is gone,
            // two entries are popped, the seventh is used and six remain.
            if (index < _pickups.size())
                while (!waiting && !_pickups[index].empty()) {
                    waiting = _pickups[index].back().Get();
                    _pickups[index].pop_back();
                }
            if (waiting) {
                // Placed before it is activated, so that it is not active at the spot where it was
                // made.
                waiting->GetTransform().SetPositionAndRotation(p->GetTransform().Position(), unturned);
                waiting->SetActive(true);
            } else {
                weapon->Instantiate(GetWorld(), p->GetTransform().Position(), unturned);
            }
            // The event's values are changed in place: its list was made with the view.
            _rewardEvent[0].value = flow::LevelManager::HasCurrentLevel() ? flow::LevelManager::CurrentLevel().Number : 0;
            _rewardEvent[1].value = flow::GameManager::GameTime();
            services::EventManager::Send("ad_get_random_weapon", _rewardEvent);
        }
    }
    // Reached on every outcome, an unfinished video or a missing player included, because the
    // press stopped the polling.
    StartRoutine(Refresh(nextDelay));
}

void GameView::SetButtonShown(bool shown) {
    if (engine::ui::Button* b = randomWeaponButton.Get()) b->GetObject().SetActive(shown);
}

void GameView::Describe(engine::data::Fields<GameView>& f) {
    f.Base<View>();
    // The defaults given here repeat the member initialisers in the header; change both together.
    f("startDelay", &GameView::startDelay, 3.0f)("nextDelay", &GameView::nextDelay, 8.0f)(
        "randomWeaponButton", &GameView::randomWeaponButton)("weapons", &GameView::weapons);
    f.Method("OnClick_RewardingGetRandomWeapon", &GameView::OnClick_RewardingGetRandomWeapon)
        .Method("StartSystem", &GameView::StartSystem)
        .Method("RefreshView", &GameView::RefreshView);
}

}  // namespace game::ui
