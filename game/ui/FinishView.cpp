/*
 * Fills the finish screen from the game's finish record and runs its bonus offer. The game's
 * finish event leads to Open, which writes the labels and stars. A press on the bonus button
 * starts BonusRoutine, which fixes the factor, waits, and hands the video a callback;
 * OnBonusAdComplete then pays out and notifies listeners.
 */
#include "game/ui/FinishView.h"

#include "engine/math/Scalar.h"

#include "engine/core/Culture.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/audio/AudioManager.h"
#include "game/ui/ButtonExtensions.h"

#include <string>

namespace game::ui {

namespace {
struct FinishViewState {
    engine::Notification<> onAdGetBonus;
};
}  // namespace

// Kept in the world's run state, so it can be raised when no finish screen exists.
engine::Notification<>& FinishView::OnAdGetBonus() { return engine::World::Require().RunState<FinishViewState>().onAdGetBonus; }

flow::GameFinishData FinishView::FinishData() { return flow::GameManager::GetFinishData(); }

void FinishView::OnStart() {
    flow::GameManager::OnFinish().Add<&FinishView::OpenOnFinish>(this);
    _subscribed = true;
}

void FinishView::OnDestroy() {
    // The flag covers a view destroyed before OnStart subscribed it.
    if (_subscribed) flow::GameManager::OnFinish().Remove<&FinishView::OpenOnFinish>(this);
}

void FinishView::Open() {
    View::Open();
    audio::AudioManager::PlayMusic(winMusic);
    const flow::GameFinishData d = FinishData();
    if (engine::ui::Text* t = entityStatText.Get())
        t->SetText(std::to_string(d.killedEntity) + "/" + std::to_string(d.maxEntity));
    if (engine::ui::Text* t = gameTimeStatText.Get())
        t->SetText(std::to_string(static_cast<std::int32_t>(d.currentGameTime)) + "s/" +
                   std::to_string(static_cast<std::int32_t>(d.requiredGameTime)) + "s");
    if (engine::ui::Text* t = coinsStatText.Get()) t->SetText(std::to_string(d.coins) + "$");
    // Sets both states, so stars left from an earlier Open go dark: a record of 2 lights indexes 0
    // and 1 and turns the rest off.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::Object* star = stars[i].Get()) star->SetActive(static_cast<std::int32_t>(i) < d.stars);
}

void FinishView::OnClick_BonusAd() {
    // A second press during the wait replaces the running routine, so two requests do not come
    // from overlapping waits.
    StopAllRoutines();
    StartRoutine(BonusRoutine());
}

engine::Routine FinishView::BonusRoutine() {
    if (engine::ui::Button* b = bonusButton.Get()) b->GetObject().SetActive(false);
    ButtonExtensions::SetInteractable(buttons, false);
    float factor = 0.0f;
    if (BonusScale* scale = bonusScale.Get()) scale->Stop(factor);
    co_await engine::Seconds{1.0f};
    const std::int32_t coins = FinishData().coins;
    // The callback holds a reference that can turn empty, plus copies of factor and coins. It can
    // therefore finish without the view or a fresh look at the record.
    engine::services::Services::Ads().ShowRewardedVideo(
        [view = engine::Ref<FinishView>(this), factor, coins](bool complete) { OnBonusAdComplete(view, factor, coins, complete); });
    ButtonExtensions::SetInteractable(buttons, true);
}

void FinishView::OnBonusAdComplete(engine::Ref<FinishView> view, float factor, std::int32_t coins, bool complete) {
    if (complete) {
        // Only the part above the plain reward is added: factor 2.5 with 75 coins gives 1.5 × 75 =
        // 112.5, credited as 112, and factor 1 adds nothing.
        flow::BalanceManager::TryChangeCoins(engine::math::TruncateToInt((factor - 1.0f) * static_cast<float>(coins)));
        if (FinishView* v = view.Get())
            if (engine::ui::Text* t = v->coinsStatText.Get())
                t->SetText(t->GetText() + " x " + engine::FormatFloat(factor));
    }
    // Raised after the balance change, so listeners run once the credit has been tried.
    OnAdGetBonus().Raise();
}

void FinishView::Describe(engine::data::Fields<FinishView>& f) {
    f.Base<View>();
    f("winMusic", &FinishView::winMusic)("entityStatText", &FinishView::entityStatText)(
        "gameTimeStatText", &FinishView::gameTimeStatText)("coinsStatText", &FinishView::coinsStatText)("stars", &FinishView::stars)(
        "bonusScale", &FinishView::bonusScale)("bonusButton", &FinishView::bonusButton)("buttons", &FinishView::buttons);
    f.Method("OnClick_BonusAd", &FinishView::OnClick_BonusAd);
}

}  // namespace game::ui
