/*
 * Adds a small turn each frame, scaled by the frame's duration so that the speed does not depend
 * on frame rate.
 */
#include "game/flow/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

namespace game::flow {

void Rotator::OnUpdate() {
    engine::Transform& t = GetTransform();
    // The step is multiplied on the right to turn about the object's own axes; 90 degrees per
    // second over 0.02 s gives 1.8 degrees.
    t.SetLocalRotation(t.LocalRotation() * engine::math::Euler(direction * engine::Time::Delta()));
}

}  // namespace game::flow
