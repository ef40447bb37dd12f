// The web build's PlatformServices: BrowserServices, saving the page's folder after their writes.
#include "engine/services/PlatformServices.h"
#include "engine/services/web/BrowserServices.h"
#include "engine/store/web/BrowserFolderPersistence.h"

namespace engine::services {
namespace {

// Owns the whole BrowserServices bundle, so the services stay installed exactly as long as this
// object lives.
class PageBundle final : public PlatformServices {
public:
    // The callback captures nothing and looks up the page's folder on each call, so it holds no
    // reference that could outlive its target.
    PageBundle(const ServiceSettings& settings, const std::filesystem::path& dataFolder, MainThreadQueue& queue,
               AdService* adsInstead)
        : _services(settings, dataFolder, [] { engine::store::BrowserFolderPersistence::PageFolder().Changed(); }, queue,
                    adsInstead) {}
    ServicePump& Pump() override { return _services.Pump(); }

private:
    BrowserServices _services;
};

}  // namespace

// The caller owns the result and must keep it while the services are in use; destroying it
// uninstalls them.
std::unique_ptr<PlatformServices> PlatformServices::Open(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                                         MainThreadQueue& queue, AdService* adsInstead) {
    return std::make_unique<PageBundle>(settings, dataFolder, queue, adsInstead);
}

}  // namespace engine::services
