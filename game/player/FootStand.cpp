/*
 * Puts the foot's model on the rig once at start, then kicks from an endless routine, started only
 * if a model was made and interval is positive.
 */
#include "game/player/FootStand.h"

#include "engine/core/Object.h"

namespace game::player {

void FootStand::OnStart() {
    FootAnimator* animator = Animator.Get();
    if (!animator || !foot || !foot->Template) return;
    _render = animator->Wear(*foot->Template);
    if (_render && interval > 0.0f) StartRoutine(KickInTurn());
}

engine::Routine FootStand::KickInTurn() {
    co_await engine::Seconds{delay};
    while (true) {
        if (FootAnimator* animator = Animator.Get()) animator->Play_Kick();
        co_await engine::Seconds{interval};
    }
}

}  // namespace game::player
