/*
 * Imitates advertisement loading and showing with timers. Load starts a countdown, Loaded turns it
 * into a ready flag when asked, and Play uses up that flag, runs the show and starts the next load
 * when it ends. With a current world, loading follows its unscaled clock and shows play in its
 * overlay; without one, both are timed by the queue. Callers' callbacks leave through Deliver,
 * never from inside the call. Until Initialize has run, both kinds of show are refused.
 */
#include "engine/services/DesktopAds.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/LaterFrame.h"

#include <algorithm>
#include <vector>

namespace engine::services {
namespace {

// With its article, as the log lines read.
const char* Name(AdKind kind) { return kind == AdKind::Rewarded ? "a rewarded video" : "an interstitial"; }

// Keeps the fraction: 1500 ms gives 1.5.
float Seconds(std::chrono::milliseconds ms) { return std::chrono::duration<float>(ms).count(); }

// The services alive now: a show's end checks its service is still there without a weak
// pointer in its capture.
std::vector<const DesktopAds*>& LiveAds() {
    static std::vector<const DesktopAds*> live;
    return live;
}
// Compares addresses only, so the pointer may belong to a service already destroyed.
bool IsLive(const DesktopAds* ads) {
    const auto& live = LiveAds();
    return std::find(live.begin(), live.end(), ads) != live.end();
}

}  // namespace

DesktopAds::DesktopAds(Options options, MainThreadQueue& queue) : _options(options), _queue(queue) {
    LiveAds().push_back(this);
}

DesktopAds::~DesktopAds() {
    _life.reset();
    auto& live = LiveAds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// The work usually captures `this`; the weak pointer is tested when the delay is over, so nothing
// runs for a destroyed service.
void DesktopAds::Later(MainThreadQueue::Clock::duration delay, std::function<void()> work) {
    _queue.PostAfter(delay, [life = std::weak_ptr<int>(_life), work = std::move(work)] {
        if (life.lock()) work();
    });
}

void DesktopAds::Deliver(std::function<void()> work) {
    PostOnLaterFrame(_queue, [life = std::weak_ptr<int>(_life), work = std::move(work)] {
        if (life.lock()) work();
    });
}

// With a world only a due time is noted: at clock 12.0 and a loadDelay of 1000 ms, _readyAt
// becomes 13.0 and no work is queued.
void DesktopAds::Load(AdKind kind) {
    _loaded[Index(kind)] = false;
    if (World::Current()) {
        _loading[Index(kind)] = true;
        _readyAt[Index(kind)] = Time::UnscaledNow() + Seconds(_options.loadDelay);
        return;
    }
    Later(_options.loadDelay, [this, kind] {
        _loaded[Index(kind)] = true;
        Log().info("Advertising: {} is ready", Name(kind));
    });
}

// The change from loading to ready happens here, on the first query after the due time, which is
// why the flags are mutable and why the log line appears only when somebody asks.
bool DesktopAds::Loaded(AdKind kind) const {
    const int i = Index(kind);
    if (_loading[i] && World::Current() && Time::UnscaledNow() >= _readyAt[i]) {
        _loading[i] = false;
        _loaded[i] = true;
        Log().info("Advertising: {} is ready", Name(kind));
    }
    return _loaded[i];
}

void DesktopAds::Initialize() {
    // A second call would otherwise discard what is loaded and restart both delays.
    if (_initialized) return;
    _initialized = true;
    Log().info("Advertising: initialised (desktop overlay)");
    // The overlay is made now, so that the first show builds nothing.
    if (World* world = World::Current()) AdOverlay::Ensure(*world);
    Load(AdKind::Interstitial);
    Load(AdKind::Rewarded);
}

// `done` runs once the show has ended, with whether it played to its end and was then closed.
void DesktopAds::Play(AdKind kind, std::function<void(bool)> done) {
    _showing = true;
    _loaded[Index(kind)] = false;
    _loading[Index(kind)] = false;
    Log().info("Advertising: showing {}", Name(kind));
    _showDone = std::move(done);
    // Reached from the overlay or the timer, so liveness is checked before any member is touched.
    // The callback is moved to a local and its slot emptied first, leaving the slot free while the
    // callback runs.
    auto ended = [this, kind](bool watched) {
        if (!IsLive(this)) return;
        _showing = false;
        Load(kind);
        const std::function<void(bool)> finished = std::move(_showDone);
        _showDone = nullptr;
        finished(watched);
    };
    World* world = World::Current();
    if (!world) {
        Later(_options.showDuration, [ended = std::move(ended)] { ended(true); });
        return;
    }
    AdOverlay::Ensure(*world).Begin(kind, Seconds(_options.showDuration), Seconds(_options.closeDelay), std::move(ended));
}

void DesktopAds::ShowInterstitial(std::function<void()> onClosed) {
    // The first reason that applies is logged. Showing is tested before loading because Play
    // clears the ready flag, so a running interstitial would otherwise be reported as "none is
    // ready".
    const char* refused = !_initialized ? "asked for before initialisation"
                          : _showing    ? "another advertisement is showing"
                          : !Loaded(AdKind::Interstitial) ? "none is ready"
                                                                   : nullptr;
    if (refused) {
        Log().info("Advertising: interstitial not shown: {}", refused);
        if (onClosed) Deliver(std::move(onClosed));
        return;
    }
    Play(AdKind::Interstitial, [this, onClosed = std::move(onClosed)](bool) {
        Log().info("Advertising: interstitial closed");
        if (onClosed) Deliver(onClosed);
    });
}

void DesktopAds::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    if (!IsRewardedVideoAvailable()) {
        Log().info("Advertising: no rewarded video ready; completes with no reward");
        if (onComplete) Deliver([onComplete = std::move(onComplete)] { onComplete(false); });
        return;
    }
    _rewardedDone = std::move(onComplete);
    // Captures only `this`; the caller's callback waits in _rewardedDone and moves from there into
    // the delivery.
    Play(AdKind::Rewarded, [this](bool watched) {
        Log().info("Advertising: rewarded video {}", watched ? "watched to the end; reward due" : "closed early; no reward");
        if (_rewardedDone) Deliver([onComplete = std::move(_rewardedDone), watched] { onComplete(watched); });
        _rewardedDone = nullptr;
    });
}

}  // namespace engine::services
