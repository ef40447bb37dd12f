#include "engine/services/DesktopAds.h"

#include "engine/core/Log.h"

namespace engine::services {

DesktopAds::DesktopAds(Options options, MainThreadQueue& queue) : _options(options), _queue(queue) {}

DesktopAds::~DesktopAds() { _life.reset(); }

// Deliveries still queued when the service goes away are dropped.
void DesktopAds::Later(MainThreadQueue::Clock::duration delay, std::function<void()> work) {
    _queue.PostAfter(delay, [life = std::weak_ptr<int>(_life), work = std::move(work)] {
        if (life.lock()) work();
    });
}

void DesktopAds::LoadNext() {
    _loaded = false;
    Later(_options.loadDelay, [this] {
        _loaded = true;
        Log().info("Advertising: a rewarded video is ready");
    });
}

void DesktopAds::Initialize() {
    if (_initialized) return;
    _initialized = true;
    Log().info("Advertising: initialised (desktop simulation)");
    LoadNext();
}

void DesktopAds::ShowInterstitial(std::function<void()> onClosed) {
    if (!_initialized) {
        Log().warn("Advertising: interstitial asked for before initialisation; not shown");
        if (onClosed) Later({}, std::move(onClosed));
        return;
    }
    Log().info("Advertising: showing an interstitial");
    Later(_options.showDuration, [onClosed = std::move(onClosed)] {
        Log().info("Advertising: interstitial closed");
        if (onClosed) onClosed();
    });
}

void DesktopAds::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    if (!IsRewardedVideoAvailable()) {
        Log().info("Advertising: no rewarded video ready");
        Later({}, [onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(false);
        });
        return;
    }
    _showing = true;
    Log().info("Advertising: showing a rewarded video");
    Later(_options.showDuration, [this, onComplete = std::move(onComplete)] {
        _showing = false;
        Log().info("Advertising: rewarded video watched to the end");
        LoadNext();
        if (onComplete) onComplete(true);
    });
}

}  // namespace engine::services
