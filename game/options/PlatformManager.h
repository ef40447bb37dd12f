#pragma once
// The platform the game runs on, one per run. The first use with none set installs an
// AndroidPlatform, which reaches the device through the engine's vibrator service (on a desktop:
// the rumble of an attached pad); nothing installs a NullPlatform by itself.
#include "game/options/IPlatform.h"

#include <memory>

namespace game::options {

class PlatformManager {
public:
    static IPlatform& CurrentPlaftorm();
    static void SetCurrentPlaftorm(std::unique_ptr<IPlatform> platform);

private:
    static std::unique_ptr<IPlatform>& Current();
};

}  // namespace game::options
