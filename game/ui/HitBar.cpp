/*
 * Turns damage notifications into a timed marker: OnDamage lets through hits whose owner is on the
 * player's object, and the Hit routine shows the target, waits and hides it.
 */
#include "game/ui/HitBar.h"

#include "engine/core/Object.h"
#include "game/combat/Damager.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/audio/AudioManager.h"

namespace game::ui {

void HitBar::OnCreate() {
    if (engine::Object* t = target.Get()) t->SetActive(false);
    _damage = engine::Subscription::Make<&HitBar::OnDamage>(combat::Damager::OnDamage(), this);
}

void HitBar::OnDamage(const combat::DamageInfo& damageInfo) {
    const engine::Component* owner = damageInfo.Owner.Get();
    const player::Player* p = flow::GameManager::Player.Get();
    if (!owner || !p || &owner->GetObject() != &p->GetObject()) return;
    // The earlier routine must stop first, or its pending hide would switch the marker off partway
    // through the new hit's time.
    StopAllRoutines();
    StartRoutine(Hit());
}

engine::Routine HitBar::Hit() {
    if (engine::Object* t = target.Get()) t->SetActive(true);
    audio::AudioManager::PlaySound(hitSound);
    co_await engine::Seconds{timer};
    if (engine::Object* t = target.Get()) t->SetActive(false);
}

}  // namespace game::ui
