/*
 * Logs each vibration request instead of performing it, ignoring duration and strength.
 */
#include "game/options/NullPlatform.h"

#include "engine/core/Log.h"

namespace game::options {

void NullPlatform::Vibrate(std::int64_t, int) { engine::Log().info("Vibrate"); }

}  // namespace game::options
