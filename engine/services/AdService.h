#pragma once
// Advertising: the four operations the game relies on. Callbacks are called once each, on the
// main thread from a MainThreadQueue pump, never from inside the call that asked for them.
//   Initialize()                    once at start-up; nothing is awaited
//   ShowInterstitial(onClosed)      the game carries on at once; onClosed may be empty
//   ShowRewardedVideo(onComplete)   onComplete(true) only when the video was watched to the end
//   IsRewardedVideoAvailable()      whether a rewarded video can be shown now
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
