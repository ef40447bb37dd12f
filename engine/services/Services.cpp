#include "engine/services/Services.h"

#include "engine/core/Log.h"
#include "engine/services/LaterFrame.h"
#include "engine/services/MainThreadQueue.h"

namespace engine::services {
namespace {

constexpr const char* kNoRemoteConfig = "no remote configuration service is installed";

// Connection check, start-up and sign-in fail at once, while Fetch succeeds later with the default
// origin. The getters hand back the caller's own default, so GetInt("speed", 5) gives 5.
class NullRemoteConfig final : public RemoteConfigService {
public:
    ServiceCall CheckConnection() override { return ServiceCall::Failed(kNoRemoteConfig); }
    ServiceCall InitializeCore() override { return ServiceCall::Failed(kNoRemoteConfig); }
    bool IsSignedIn() override { return false; }
    ServiceCall SignInAnonymously() override { return ServiceCall::Failed(kNoRemoteConfig); }
    ServiceCall Fetch(const AttributeRecord&, const AttributeRecord&) override {
        ServiceCall call = ServiceCall::Pending();
        // The captured this stays valid while the job waits, because the only instance is the
        // static in NullConfig().
        MainThreadQueue::Main().Post([this, call]() mutable {
            Log().warn("Remote configuration: {}; using default values", kNoRemoteConfig);
            // An exception from a subscriber is logged here so that the call still completes. The
            // event comes first, so subscribers have run before the call succeeds.
            try {
                _fetchCompleted.Raise(ConfigResponse{ConfigOrigin::Default, kNoRemoteConfig});
            } catch (const std::exception& e) {
                Log().error("Remote configuration: a fetch-completed subscriber failed: {}", e.what());
            }
            call.Succeed();
        });
        return call;
    }
    std::int32_t GetInt(std::string_view, std::int32_t d) const override { return d; }
    bool GetBool(std::string_view, bool d) const override { return d; }
    float GetFloat(std::string_view, float d) const override { return d; }
};

class NullAnalytics final : public AnalyticsService {
public:
    void Report(std::string_view name) override { Drop(name); }
    void Report(std::string_view name, const NamedValues&) override { Drop(name); }

private:
    void Drop(std::string_view name) {
        // The flag limits the warning to the first dropped event; each event still shows at debug
        // level.
        if (!_told) Log().warn("Analytics: no service is installed; events are dropped");
        _told = true;
        Log().debug("Analytics: dropped '{}'", name);
    }
    bool _told = false;
};

class NullAds final : public AdService {
public:
    void Initialize() override { Log().warn("Advertising: no service is installed"); }
    void ShowInterstitial(std::function<void()> onClosed) override {
        // Posted rather than called here, so the caller returns before its callback runs. An empty
        // function would throw when called, so it is not posted.
        if (onClosed) PostOnLaterFrame(MainThreadQueue::Main(), std::move(onClosed));
    }
    void ShowRewardedVideo(std::function<void(bool)> onComplete) override {
        if (onComplete) PostOnLaterFrame(MainThreadQueue::Main(), std::move(onComplete), false);
    }
    bool IsRewardedVideoAvailable() override { return false; }
};

class NullVibrator final : public VibratorService {
public:
    bool HasVibrator() override { return false; }
    bool HasAmplitudeControl() override { return false; }
    bool Pulse(std::int64_t milliseconds, int amplitude) override {
        // The arguments are checked although nothing vibrates: Pulse(0, 10) throws here too, while
        // Pulse(20, 10) returns false.
        CheckPulse(milliseconds, amplitude);
        return false;
    }
    bool Vibrate(std::int64_t milliseconds) override {
        CheckPulse(milliseconds);
        return false;
    }
};

class NullLocalization final : public LocalizationService {
public:
    NullLocalization() : _languages{{"en", "English", "en-US"}}, _code("en") {}
    const std::vector<LanguageInfo>& Languages() const override { return _languages; }
    const std::string& FallbackLanguage() const override { return _code; }
    const std::string& SelectedLanguage() const override { return _code; }
    bool SelectLanguage(std::string_view code) override { return code == _code; }
    std::string_view GetString(std::string_view, std::string_view) const override { return {}; }

private:
    std::vector<LanguageInfo> _languages;
    std::string _code;
};

class NullStoreReview final : public StoreReviewService {
public:
    static constexpr int kNoStore = -1;
    ReviewFlowRequest RequestReviewFlow() override {
        ReviewFlowRequest request = ReviewFlowRequest::Pending();
        // The request is returned pending and fails later, unlike LaunchReviewFlow, which returns
        // a call that has already failed.
        PostOnLaterFrame(MainThreadQueue::Main(), [request]() mutable { request.Fail(kNoStore); });
        return request;
    }
    ServiceCall LaunchReviewFlow(const ReviewInfo&) override { return ServiceCall::Failed("no store review service is installed"); }
};

NullStoreReview& NoStore() {
    static NullStoreReview service;
    return service;
}

NullRemoteConfig& NullConfig() {
    static NullRemoteConfig service;
    return service;
}
NullAnalytics& NullEvents() {
    static NullAnalytics service;
    return service;
}
NullAds& NullAdvertising() {
    static NullAds service;
    return service;
}
NullVibrator& NoVibrator() {
    static NullVibrator service;
    return service;
}

NullLocalization& NullStrings() {
    static NullLocalization service;
    return service;
}

}  // namespace

// Null is a constant initialiser, so the accessors already work while other files' static objects
// are being constructed.
StoreReviewService* Services::_storeReview = nullptr;
LocalizationService* Services::_localization = nullptr;
RemoteConfigService* Services::_remoteConfig = nullptr;
AnalyticsService* Services::_analytics = nullptr;
AdService* Services::_ads = nullptr;
VibratorService* Services::_vibrator = nullptr;

// A reference kept by a caller does not follow a later setter call; ask again to get the newly
// installed service.
RemoteConfigService& Services::RemoteConfig() { return _remoteConfig ? *_remoteConfig : NullConfig(); }
AnalyticsService& Services::Analytics() { return _analytics ? *_analytics : NullEvents(); }
AdService& Services::Ads() { return _ads ? *_ads : NullAdvertising(); }
VibratorService& Services::Vibrator() { return _vibrator ? *_vibrator : NoVibrator(); }
LocalizationService& Services::Localization() { return _localization ? *_localization : NullStrings(); }

void Services::SetRemoteConfig(RemoteConfigService* service) { _remoteConfig = service; }
void Services::SetAnalytics(AnalyticsService* service) { _analytics = service; }
void Services::SetAds(AdService* service) { _ads = service; }
void Services::SetVibrator(VibratorService* service) { _vibrator = service; }
void Services::SetLocalization(LocalizationService* service) { _localization = service; }
StoreReviewService& Services::StoreReview() { return _storeReview ? *_storeReview : NoStore(); }
void Services::SetStoreReview(StoreReviewService* service) { _storeReview = service; }

Services::StoreReviewScope::StoreReviewScope(StoreReviewService* storeReview) : _previous(Services::_storeReview) {
    SetStoreReview(storeReview);
}
Services::StoreReviewScope::~StoreReviewScope() { SetStoreReview(_previous); }

Services::LocalizationScope::LocalizationScope(LocalizationService* localization) : _previous(Services::_localization) {
    SetLocalization(localization);
}
Services::LocalizationScope::~LocalizationScope() { SetLocalization(_previous); }

Services::Scope::Scope(RemoteConfigService* remoteConfig, AnalyticsService* analytics, AdService* ads,
                       VibratorService* vibrator)
    : _remoteConfig(Services::_remoteConfig), _analytics(Services::_analytics), _ads(Services::_ads),
      _vibrator(Services::_vibrator) {
    SetRemoteConfig(remoteConfig);
    SetAnalytics(analytics);
    SetAds(ads);
    SetVibrator(vibrator);
}

Services::Scope::~Scope() {
    SetRemoteConfig(_remoteConfig);
    SetAnalytics(_analytics);
    SetAds(_ads);
    SetVibrator(_vibrator);
}

}  // namespace engine::services
