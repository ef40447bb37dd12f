#include "game/options/PlatformManager.h"

#include "game/options/AndroidPlatform.h"

namespace game::options {

std::unique_ptr<IPlatform>& PlatformManager::Current() {
    static std::unique_ptr<IPlatform> platform;
    return platform;
}

IPlatform& PlatformManager::CurrentPlaftorm() {
    // The default is stateless and made with the program: the first shot's pulse does not allocate.
    static AndroidPlatform device;
    std::unique_ptr<IPlatform>& platform = Current();
    return platform ? *platform : device;
}

void PlatformManager::SetCurrentPlaftorm(std::unique_ptr<IPlatform> platform) { Current() = std::move(platform); }

void PlatformManager::ResetForTests() { Current().reset(); }

}  // namespace game::options
