/*
 * Turns the settings and data folder into running services, then installs remote config,
 * analytics, ads and vibrator through one scope and store review through another. Members are
 * built in declaration order, so both scopes receive pointers to services that already exist.
 */
#include "engine/services/DesktopServices.h"

namespace engine::services {
namespace {

// The document size limit and the extra certificate file are not set here, so they keep the
// defaults in Options.
DesktopRemoteConfig::Options RemoteOptions(const ServiceSettings& s, const std::filesystem::path& dataFolder) {
    DesktopRemoteConfig::Options o;
    o.url = s.remoteConfigUrl;
    o.dataFolder = dataFolder;
    o.timeout = s.remoteConfigTimeout;
    o.connectionCheckTimeout = s.connectionCheckTimeout;
    return o;
}

}  // namespace

DesktopServices::DesktopServices(const ServiceSettings& settings, const std::filesystem::path& dataFolder,
                                 MainThreadQueue& queue, AdService* adsInstead)
    : _pump(queue),
      _remoteConfig(RemoteOptions(settings, dataFolder), queue),
      _analytics(dataFolder / DesktopAnalytics::kFileName),
      _ads(DesktopAds::Options{settings.adLoadDelay, settings.adShowDuration, settings.adCloseDelay}, queue),
      _storeReview("Footfall", queue),
      _installed(&_remoteConfig, &_analytics, adsInstead ? adsInstead : &_ads, &_vibrator),
      _storeReviewInstalled(&_storeReview) {}

}  // namespace engine::services
