#pragma once
// The device services the game is using now. The application installs its desktop services at
// start-up (see DesktopServices) and tests install their own with a Scope; neither is owned here
// and each must outlive its use. Until something is installed each accessor answers with a
// stand-in that does nothing harmful: no connection and default origin, events dropped, no ads
// (a rewarded video completes with false). The stand-ins deliver through MainThreadQueue::Main().
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RemoteConfigService.h"

namespace engine::services {

class Services {
public:
    static RemoteConfigService& RemoteConfig();
    static AnalyticsService& Analytics();
    static AdService& Ads();

    // Null goes back to the stand-in.
    static void SetRemoteConfig(RemoteConfigService* service);
    static void SetAnalytics(AnalyticsService* service);
    static void SetAds(AdService* service);

    // Installs the given services (null: the stand-in) for its lifetime and puts back the
    // previous ones afterwards.
    class Scope {
    public:
        Scope(RemoteConfigService* remoteConfig, AnalyticsService* analytics, AdService* ads);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RemoteConfigService* _remoteConfig;
        AnalyticsService* _analytics;
        AdService* _ads;
    };

private:
    static RemoteConfigService* _remoteConfig;
    static AnalyticsService* _analytics;
    static AdService* _ads;
};

}  // namespace engine::services
