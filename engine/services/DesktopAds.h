#pragma once
// Advertising on the desktop, simulated: initialising "loads" a rewarded video that becomes
// available after loadDelay; showing one logs, plays for showDuration and completes with true,
// then the next one loads. An interstitial logs and closes after showDuration. Asking for a
// rewarded video that is not available completes with false at the next pump. Times are real
// time, counted by the MainThreadQueue. (The on-screen countdown overlay belongs to the UI.)
#include "engine/services/AdService.h"
#include "engine/services/MainThreadQueue.h"

#include <chrono>
#include <memory>

namespace engine::services {

class DesktopAds final : public AdService {
public:
    struct Options {
        std::chrono::milliseconds loadDelay{1000};
        std::chrono::milliseconds showDuration{2000};
    };

    explicit DesktopAds(Options options, MainThreadQueue& queue = MainThreadQueue::Main());
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void Initialize() override;
    void ShowInterstitial(std::function<void()> onClosed = {}) override;
    void ShowRewardedVideo(std::function<void(bool)> onComplete) override;
    bool IsRewardedVideoAvailable() override { return _initialized && _loaded && !_showing; }

private:
    void Later(MainThreadQueue::Clock::duration delay, std::function<void()> work);
    void LoadNext();

    Options _options;
    MainThreadQueue& _queue;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    bool _initialized = false;
    bool _loaded = false;
    bool _showing = false;
};

}  // namespace engine::services
