#include "game/options/PlatformManager.h"

#include "game/options/AndroidPlatform.h"

namespace game::options {

std::unique_ptr<IPlatform>& PlatformManager::Current() {
    static std::unique_ptr<IPlatform> platform;
    return platform;
}

IPlatform& PlatformManager::CurrentPlaftorm() {
    std::unique_ptr<IPlatform>& platform = Current();
    if (!platform) platform = std::make_unique<AndroidPlatform>();
    return *platform;
}

void PlatformManager::SetCurrentPlaftorm(std::unique_ptr<IPlatform> platform) { Current() = std::move(platform); }

void PlatformManager::ResetForTests() { Current().reset(); }

}  // namespace game::options
