/*
 * Assembles the page's services and installs them for the rest of the program, handing
 * folderChanged to the two that write files.
 */
#include "engine/services/web/BrowserServices.h"

#include "engine/core/Log.h"
#include "engine/services/web/BrowserFetch.h"

namespace engine::services {

// Members are built in declaration order, so the services exist before the two scopes take their
// addresses. When adsInstead is given it is installed in place of _ads, which is still
// constructed.
BrowserServices::BrowserServices(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                 std::function<void()> folderChanged, MainThreadQueue& queue, AdService* adsInstead)
    : _pump(queue),
      _remoteConfig(CachedRemoteConfig::FromSettings(settings, dataFolder), BrowserFetch::Page(), folderChanged, queue),
      _analytics(dataFolder / DesktopAnalytics::kFileName,
                 [folderChanged](std::string_view line) {
                     Log().info("Analytics: {}", line);
                     if (folderChanged) folderChanged();
                 }),
      _ads(DesktopAds::Options{settings.adLoadDelay, settings.adShowDuration, settings.adCloseDelay}, queue),
      _storeReview("Footfall", queue),
      _installed(&_remoteConfig, &_analytics, adsInstead ? adsInstead : &_ads, nullptr),
      _storeReviewInstalled(&_storeReview) {}

}  // namespace engine::services
