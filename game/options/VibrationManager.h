#pragma once
// The one way the game asks for a haptic pulse (each bullet of the player's gun, a door breaking).
// It honours the vibration option and hands the pulse to the current platform; whatever the
// platform throws is dropped, so a failed pulse never disturbs play.
#include "engine/core/Component.h"

#include <cstdint>

namespace game::options {

class VibrationManager : public engine::Component {
public:
    static void Vibrate(std::int64_t time, int force);
};

}  // namespace game::options
