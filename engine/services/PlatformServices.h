#pragma once
// The services of the platform the game is built for, as one bundle the application keeps for
// its whole run: the desktop's (DesktopServices) or a browser page's. The build picks the
// implementation of Open; the application only sees this interface.
//
//   auto services = PlatformServices::Open(settings, dataFolder, MainThreadQueue::Main(), nullptr);
//   engine::World world;                         // made after, destroyed before
//   world.AddSystem(&services->Pump());
#include "engine/services/AdService.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/ServiceSettings.h"

#include <filesystem>
#include <memory>

namespace engine::services {

class PlatformServices {
public:
    // Installs the platform's services (Services::...) until the bundle is destroyed. `adsInstead`
    // (not owned, outliving the bundle) replaces the platform's advertising: headless runs pass
    // their scripted ads. Throws what the services' settings or set-up throw.
    static std::unique_ptr<PlatformServices> Open(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                                  MainThreadQueue& queue, AdService* adsInstead);
    virtual ~PlatformServices() = default;
    virtual ServicePump& Pump() = 0;
};

}  // namespace engine::services
