#include "game/options/VibrationManager.h"

#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"

namespace game::options {

void VibrationManager::Vibrate(std::int64_t time, int force) {
    if (!OptionsManager::VibrationEnabled()) return;
    try {
        PlatformManager::CurrentPlaftorm().Vibrate(time, force);
    } catch (...) {
        // A pulse is a nicety: a platform that refuses it must not stop the shot or the door.
    }
}

}  // namespace game::options
