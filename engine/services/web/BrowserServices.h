#pragma once
// The services of a browser page as one bundle, kept for the whole visit, like DesktopServices:
//
//   BrowserServices services(settings, dataFolder, [&] { storage.Folder().Changed(); });
//   world.AddSystem(&services.Pump());
//
// Remote configuration goes through the browser's fetch (WebRemoteConfig); analytics lines go to
// events.jsonl in the data folder as on the desktop and to the console ("Analytics: {...}");
// advertisements and the store's review flow are simulated as on the desktop; there is no
// vibrator. `folderChanged` is called after every write to the data folder, so the page saves it.
// Web builds only.
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/DesktopStoreReview.h"
#include "engine/services/ServicePump.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "engine/services/web/WebRemoteConfig.h"

#include <filesystem>
#include <functional>

namespace engine::services {

class BrowserServices {
public:
    BrowserServices(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                    std::function<void()> folderChanged, MainThreadQueue& queue = MainThreadQueue::Main(),
                    AdService* adsInstead = nullptr);
    BrowserServices(const BrowserServices&) = delete;
    BrowserServices& operator=(const BrowserServices&) = delete;

    ServicePump& Pump() { return _pump; }
    WebRemoteConfig& RemoteConfig() { return _remoteConfig; }
    DesktopAnalytics& Analytics() { return _analytics; }

private:
    ServicePump _pump;
    WebRemoteConfig _remoteConfig;
    DesktopAnalytics _analytics;
    DesktopAds _ads;
    DesktopStoreReview _storeReview;
    Services::Scope _installed;  // last: uninstalled before the services go
    Services::StoreReviewScope _storeReviewInstalled;
};

}  // namespace engine::services
