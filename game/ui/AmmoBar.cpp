/*
 * Shows the gun's ammunition as a row of active items and moves them each frame. The hand's item
 * change leads to RefreshBinding, which picks the gun, and the gun's ammo change leads to
 * RefreshView, which sets the visible count. OnUpdate only moves the items and relies on the
 * startY each one holds.
 */
#include "game/ui/AmmoBar.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

#include <cmath>

namespace game::ui {

void AmmoBar::OnCreate() {
    // A hand set in data wins; the player's hand is only looked up when none is set.
    if (!hand)
        if (player::Player* p = flow::GameManager::Player.Get()) hand = p->GetObject().GetComponent<player::Hand>();
    if (player::Hand* h = hand.Get()) {
        h->OnChangeCurrentItem.Add<&AmmoBar::RefreshBinding>(this);
        _handSubscribed = true;
    }
    // RefreshBinding returns early when no gun is held, so this first call is what hides the row
    // in that case.
    RefreshView();
    RefreshBinding();
}

void AmmoBar::RefreshBinding() {
    // Taking the listener off before adding it below keeps a rebind to the same gun from
    // subscribing twice.
    if (player::Weapon* w = _weapon.Get()) w->OnChangedAmmo.Remove<&AmmoBar::RefreshView>(this);
    player::Hand* h = hand.Get();
    engine::Object* item = h ? h->CurrentItem() : nullptr;
    player::Weapon* weapon = item ? item->GetComponent<player::Weapon>() : nullptr;
    if (!weapon) return;
    _weapon = weapon;
    RefreshView();
    weapon->OnChangedAmmo.Add<&AmmoBar::RefreshView>(this);
}

void AmmoBar::RefreshView() {
    const player::Weapon* w = _weapon.Get();
    Refresh(w ? w->ammo : 0);
}

void AmmoBar::Refresh(int count) {
    // A count of 3 in a row of 5 shows items 0 to 2. A count above the row's size shows them all,
    // and 0 or less hides them all.
    for (std::size_t i = 0; i < ammos.size(); ++i)
        if (AmmoItem* item = ammos[i].Get()) item->GetObject().SetActive(static_cast<int>(i) < count);
}

float AmmoBar::Loop(float phase) const {
    const std::vector<engine::data::Keyframe>& keys = animationCurve.Keys();
    if (keys.size() < 2) return phase;
    const float first = keys.front().time;
    const float span = keys.back().time - first;
    if (!(span > 0.0f)) return phase;
    // Wraps the phase into the curve's key span. With keys from 0 to 2, phase 5 gives 1 and phase
    // -0.5 gives 1.5. Rounding down with floor keeps negative phases in range, which odd items
    // have at the start.
    return first + (phase - first) - span * std::floor((phase - first) / span);
}

void AmmoBar::OnUpdate() {
    time += engine::Time::Delta() * speed;
    const float n = static_cast<float>(ammos.size());
    for (std::size_t i = 0; i < ammos.size(); ++i) {
        AmmoItem* item = ammos[i].Get();
        engine::ui::RectTransform* t = item ? item->target.Get() : nullptr;
        if (!t) continue;
        // With 4 items at time 1, the phases are 1, 0.75, 1.5 and 0.25. An empty row never reaches
        // this division.
        const float share = static_cast<float>(i) / n;
        const float phase = i % 2 == 0 ? time + share : time - share;
        t->SetAnchoredPosition({0.0f, item->startY + offsetY * animationCurve.Evaluate(Loop(phase))});
    }
}

void AmmoBar::OnDestroy() {
    // The hand or the gun may have gone first at the scene's end; their lists went with them.
    if (player::Weapon* w = _weapon.Get()) w->OnChangedAmmo.Remove<&AmmoBar::RefreshView>(this);
    if (player::Hand* h = hand.Get(); h && _handSubscribed) h->OnChangeCurrentItem.Remove<&AmmoBar::RefreshBinding>(this);
    _handSubscribed = false;
}

}  // namespace game::ui
