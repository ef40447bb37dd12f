#pragma once
// Advertising, as the game reaches it: the four operations of a mediation service.
//
//   Initialize()                    once per process at start-up; nothing is awaited. Videos
//                                   load in the background afterwards.
//   ShowInterstitial(onClosed)      asks for a full-screen interstitial; the game carries on at
//                                   once (its time scale is not touched). onClosed, when given, is
//                                   called once the advertisement has gone, or at once (next
//                                   frame) when none was ready to show.
//   ShowRewardedVideo(onComplete)   asks for a rewarded video. onComplete(true) only when it was
//                                   watched to the end and the reward is due; false when it was
//                                   closed early or none was ready. Grant the reward on true only.
//   IsRewardedVideoAvailable()      whether a rewarded video can be shown now. False until one has
//                                   loaded after start-up, while one shows and while the next one
//                                   loads, so it changes over time: poll it, do not cache it.
//
// Every callback is called exactly once, on the main thread, from the service pump (ServicePump,
// the frame's Input slot), on a frame after the one that asked for it, never inside the call.
// Callbacks may run engine operations (find and resurrect the player, instantiate, write the store).
//
// Implementations: DesktopAds (an in-game overlay, AdOverlay), ScriptedAds (headless runs and
// tests: availability and outcomes set by the caller), and Services' stand-in (no ads).
#include <functional>

namespace engine::services {

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize() = 0;
    virtual void ShowInterstitial(std::function<void()> onClosed = {}) = 0;
    virtual void ShowRewardedVideo(std::function<void(bool)> onComplete) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
};

}  // namespace engine::services
