#pragma once
// The desktop services as one bundle the application keeps for its whole run:
//
//   auto settings = ServiceSettings::Load(ServiceSettings::FileIn(contentFolder));
//   DesktopServices services(settings, dataFolder);   // installs them as Services::...
//   engine::World world;                              // made after, destroyed before
//   world.AddSystem(&services.Pump());                // callbacks reach the game in Input
//
// Destroying the bundle puts back whatever was installed before it. `adsInstead` (not owned,
// outliving the bundle) is installed in place of the desktop overlay ads: headless runs pass their
// scripted advertising.
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/DesktopRemoteConfig.h"
#include "engine/services/DesktopStoreReview.h"
#include "engine/services/DesktopVibrator.h"
#include "engine/services/ServicePump.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

#include <filesystem>

namespace engine::services {

class DesktopServices {
public:
    DesktopServices(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                    MainThreadQueue& queue = MainThreadQueue::Main(), AdService* adsInstead = nullptr);
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    ServicePump& Pump() { return _pump; }
    DesktopRemoteConfig& RemoteConfig() { return _remoteConfig; }
    DesktopAnalytics& Analytics() { return _analytics; }
    DesktopAds& Ads() { return _ads; }
    DesktopVibrator& Vibrator() { return _vibrator; }
    DesktopStoreReview& StoreReview() { return _storeReview; }

private:
    ServicePump _pump;
    DesktopRemoteConfig _remoteConfig;
    DesktopAnalytics _analytics;
    DesktopAds _ads;
    DesktopVibrator _vibrator;
    DesktopStoreReview _storeReview;
    Services::Scope _installed;  // last: uninstalled before the services go
    Services::StoreReviewScope _storeReviewInstalled;
};

}  // namespace engine::services
