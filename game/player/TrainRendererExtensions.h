#pragma once
// Trail helpers for pooled movers. A reused bullet must not draw a streak from where it waited:
// its trail keeps no points for the rest of the frame it was placed in, then grows again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/TrailRenderer.h"

namespace game::player {

class TrainRendererExtensions {
public:
    // Runs ResetTrail as a routine hosted by host. The time to restore is passed in, not read
    // from the trail: a host deactivated before the end of the frame ends the routine with the
    // trail still at 0, and the next reset would otherwise restore that 0 for good.
    static void Reset(engine::render::TrailRenderer& trail, engine::Component& host, float restoreTime);
    // Time 0 until the end of this frame, then restoreTime.
    static engine::Routine ResetTrail(engine::Ref<engine::render::TrailRenderer> trail, float restoreTime);
};

}  // namespace game::player
