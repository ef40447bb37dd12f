#pragma once
// Advertising on the desktop, behaving from the game's side like a mediation SDK.
//
// Loading: Initialize() starts loading one interstitial and one rewarded video; each is ready
// loadDelay later, and after each show its successor loads again, so IsRewardedVideoAvailable()
// reads false at start-up, during a show and during every reload. The delay is counted on the
// world's unscaled clock, as the show itself is (real time without a world): a run of fixed steps
// sees a video become ready on the same frame every time.
//
// Showing: a show plays in the world's AdOverlay (the current world's; made by Initialize, or on
// first use when there was no world then) for
// showDuration, with its close button after closeDelay. An interstitial ends when the player
// closes it; a rewarded video reports true only when it was closed after playing to the end.
// Without a current world (no screen to show on) a show plays unseen for showDuration and counts
// as watched. An interstitial asked for while none is ready, or while another advertisement
// shows, is not shown; a rewarded video then completes with false.
//
// Every callback comes once, through the queue, on a frame after the call (LaterFrame.h).
// Deliveries still queued when the service goes away are dropped. Each show is logged with its
// kind and outcome.
#include "engine/services/AdOverlay.h"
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
        std::chrono::milliseconds closeDelay{1000};
    };

    explicit DesktopAds(Options options, MainThreadQueue& queue = MainThreadQueue::Main());
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void Initialize() override;
    void ShowInterstitial(std::function<void()> onClosed = {}) override;
    void ShowRewardedVideo(std::function<void(bool)> onComplete) override;
    bool IsRewardedVideoAvailable() override { return _initialized && Loaded(AdKind::Rewarded) && !_showing; }

    bool IsShowing() const { return _showing; }
    bool IsInterstitialReady() const { return _initialized && Loaded(AdKind::Interstitial) && !_showing; }

private:
    static int Index(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }
    void Later(MainThreadQueue::Clock::duration delay, std::function<void()> work);
    void Deliver(std::function<void()> work);
    void Load(AdKind kind);
    // Whether the advertisement has loaded, as of the world's clock now.
    bool Loaded(AdKind kind) const;
    void Play(AdKind kind, std::function<void(bool)> done);

    Options _options;
    MainThreadQueue& _queue;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    // The running show's callbacks, kept here so that what the overlay holds is small enough
    // for std::function to keep in place: opening a show allocates nothing.
    std::function<void(bool)> _showDone, _rewardedDone;
    bool _initialized = false;
    mutable bool _loaded[2] = {false, false};
    mutable bool _loading[2] = {false, false};  // on the world's clock, until _readyAt
    float _readyAt[2] = {0.0f, 0.0f};
    bool _showing = false;
};

}  // namespace engine::services
