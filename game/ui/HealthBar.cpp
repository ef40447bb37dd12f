#include "game/ui/HealthBar.h"

#include "game/flow/GameManager.h"

namespace game::ui {

void HealthBar::OnStart() {
    if (!player) player = flow::GameManager::Player;
    RefreshView();
    if (player::Player* p = player.Get()) {
        p->OnChangedHealth.Add<&HealthBar::RefreshView>(this);
        _subscribed = true;
    }
}

void HealthBar::RefreshView() {
    StarFrame* frame = starFrame.Get();
    if (!frame) return;
    const player::Player* p = player.Get();
    frame->RefreshView(p ? static_cast<int>(p->Health()) : 0);
}

void HealthBar::OnDestroy() {
    // The player may have gone first at the scene's end; its list went with it.
    if (player::Player* p = player.Get(); p && _subscribed) p->OnChangedHealth.Remove<&HealthBar::RefreshView>(this);
    _subscribed = false;
}

}  // namespace game::ui
