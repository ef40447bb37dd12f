// The desktop build's PlatformServices: DesktopServices.
#include "engine/services/DesktopServices.h"
#include "engine/services/PlatformServices.h"

namespace engine::services {
namespace {

// Adapts DesktopServices to the PlatformServices interface. The services are held by value, so
// they live exactly as long as the bundle, and the pump reference handed out is good only for that
// time.
class DesktopBundle final : public PlatformServices {
public:
    DesktopBundle(const ServiceSettings& settings, const std::filesystem::path& dataFolder, MainThreadQueue& queue,
                  AdService* adsInstead)
        : _services(settings, dataFolder, queue, adsInstead) {}
    ServicePump& Pump() override { return _services.Pump(); }

private:
    DesktopServices _services;
};

}  // namespace

// Defines the factory declared by the interface; callers get ownership of the bundle and never see
// its type.
std::unique_ptr<PlatformServices> PlatformServices::Open(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                                         MainThreadQueue& queue, AdService* adsInstead) {
    return std::make_unique<DesktopBundle>(settings, dataFolder, queue, adsInstead);
}

}  // namespace engine::services
