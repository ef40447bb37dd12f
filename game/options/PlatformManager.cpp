#include "game/options/PlatformManager.h"

#include "engine/core/World.h"
#include "game/options/AndroidPlatform.h"

namespace game::options {

namespace {
struct PlatformRun {
    std::unique_ptr<IPlatform> platform;
};
}  // namespace

std::unique_ptr<IPlatform>& PlatformManager::Current() { return engine::World::Require().RunState<PlatformRun>().platform; }

IPlatform& PlatformManager::CurrentPlaftorm() {
    // The default is stateless and made with the program: the first shot's pulse does not allocate.
    static AndroidPlatform device;
    std::unique_ptr<IPlatform>& platform = Current();
    return platform ? *platform : device;
}

void PlatformManager::SetCurrentPlaftorm(std::unique_ptr<IPlatform> platform) { Current() = std::move(platform); }

}  // namespace game::options
