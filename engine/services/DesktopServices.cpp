/*
 * Builds the desktop services and installs them, with the members' declaration order setting the
 * sequence: the services come up before the two scopes that install them. `_ads` is constructed
 * even when `adsInstead` takes its place as the installed advertising.
 */
#include "engine/services/DesktopServices.h"

namespace engine::services {

DesktopServices::DesktopServices(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                 MainThreadQueue& queue, AdService* adsInstead)
    : _pump(queue),
      _remoteConfig(CachedRemoteConfig::FromSettings(settings, dataFolder), queue),
      _analytics(dataFolder / DesktopAnalytics::kFileName),
      _ads(DesktopAds::Options{settings.adLoadDelay, settings.adShowDuration, settings.adCloseDelay}, queue),
      _storeReview("Footfall", queue),
      _installed(&_remoteConfig, &_analytics, adsInstead ? adsInstead : &_ads, &_vibrator),
      _storeReviewInstalled(&_storeReview) {}

}  // namespace engine::services
