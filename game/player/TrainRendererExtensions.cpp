/*
 * Blanks a trail through a two-step routine that runs on the host component.
 */
#include "game/player/TrainRendererExtensions.h"

namespace game::player {

void TrainRendererExtensions::Reset(engine::render::TrailRenderer& trail, engine::Component& host, float restoreTime) {
    host.StartRoutine(ResetTrail(engine::Ref<engine::render::TrailRenderer>(&trail), restoreTime));
}

engine::Routine TrainRendererExtensions::ResetTrail(engine::Ref<engine::render::TrailRenderer> trail, float restoreTime) {
    if (auto* t = trail.Get()) t->time = 0.0f;
    co_await engine::EndOfFrame{};
    // The Ref is resolved again after the wait, because the trail may have been destroyed by then.
    if (auto* t = trail.Get()) t->time = restoreTime;
}

}  // namespace game::player
