/*
 * Looks the player up once at start, hooks this screen to its death and resurrection, and unhooks
 * the same pair through the kept reference.
 */
#include "game/ui/DeadView.h"

#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/audio/AudioManager.h"

namespace game::ui {

void DeadView::OnStart() {
    player::Player* p = GetWorld().FindObjectOfType<player::Player>();
    _player = p;
    if (!p) return;
    // Open is virtual, so naming View::Open still runs DeadView::Open with its music. Removal must
    // name the same method and base pointer.
    p->OnDeadCallback.Add<&View::Open>(static_cast<View*>(this));
    p->OnResurrect.Add<&View::Close>(static_cast<View*>(this));
}

void DeadView::Open() {
    View::Open();
    audio::AudioManager::PlayMusic(deadMusic);
}

void DeadView::OnClick_ResurrectAd() { flow::GameManager::ResurrectAd(); }

void DeadView::OnDestroy() {
    player::Player* p = _player.Get();
    if (!p) return;
    p->OnDeadCallback.Remove<&View::Open>(static_cast<View*>(this));
    p->OnResurrect.Remove<&View::Close>(static_cast<View*>(this));
}

void DeadView::Describe(engine::data::Fields<DeadView>& f) {
    f.Base<View>();
    f("deadMusic", &DeadView::deadMusic);
    f.Method("OnClick_ResurrectAd", &DeadView::OnClick_ResurrectAd);
}

}  // namespace game::ui
