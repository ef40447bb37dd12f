#pragma once
// The device services the game is using now. The application installs its desktop services at
// start-up (see DesktopServices) and tests install their own with a Scope; neither is owned here
// and each must outlive its use. Until something is installed each accessor answers with a
// stand-in that does nothing harmful: no connection and default origin, events dropped, no ads
// (a rewarded video completes with false), no vibrator, one language "en" without tables (every
// look-up is empty), a store that refuses every review request (error code -1). The stand-ins deliver through MainThreadQueue::Main().
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalizationService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/StoreReviewService.h"
#include "engine/services/VibratorService.h"

namespace engine::services {

class Services {
public:
    static RemoteConfigService& RemoteConfig();
    static AnalyticsService& Analytics();
    static AdService& Ads();
    static VibratorService& Vibrator();
    static LocalizationService& Localization();
    static StoreReviewService& StoreReview();

    // Null goes back to the stand-in.
    static void SetRemoteConfig(RemoteConfigService* service);
    static void SetAnalytics(AnalyticsService* service);
    static void SetAds(AdService* service);
    static void SetVibrator(VibratorService* service);
    static void SetLocalization(LocalizationService* service);
    static void SetStoreReview(StoreReviewService* service);

    // Installs the given services (null: the stand-in) for its lifetime and puts back the
    // previous ones afterwards.
    class Scope {
    public:
        Scope(RemoteConfigService* remoteConfig, AnalyticsService* analytics, AdService* ads,
              VibratorService* vibrator = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RemoteConfigService* _remoteConfig;
        AnalyticsService* _analytics;
        AdService* _ads;
        VibratorService* _vibrator;
    };

    // The same for the localisation service alone.
    class LocalizationScope {
    public:
        explicit LocalizationScope(LocalizationService* localization);
        ~LocalizationScope();
        LocalizationScope(const LocalizationScope&) = delete;
        LocalizationScope& operator=(const LocalizationScope&) = delete;

    private:
        LocalizationService* _previous;
    };

    // The same for the store review service alone.
    class StoreReviewScope {
    public:
        explicit StoreReviewScope(StoreReviewService* storeReview);
        ~StoreReviewScope();
        StoreReviewScope(const StoreReviewScope&) = delete;
        StoreReviewScope& operator=(const StoreReviewScope&) = delete;

    private:
        StoreReviewService* _previous;
    };

private:
    static StoreReviewService* _storeReview;
    static LocalizationService* _localization;
    static RemoteConfigService* _remoteConfig;
    static AnalyticsService* _analytics;
    static AdService* _ads;
    static VibratorService* _vibrator;
};

}  // namespace engine::services
