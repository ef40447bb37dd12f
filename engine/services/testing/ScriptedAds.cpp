/*
 * Settles each ad's result at the moment of the request and posts only the callback to the queue.
 */
#include "engine/services/testing/ScriptedAds.h"

namespace engine::services::testing {

void ScriptedAds::ShowInterstitial(std::function<void()> onClosed) {
    ++_interstitialCount;
    if (onClosed) _queue.Post(std::move(onClosed));
}

void ScriptedAds::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    ++_rewardedRequests;
    bool watched = false;
    // While ads are unavailable the scripted outcomes are not consumed; they wait for the next
    // available request.
    if (_available) {
        watched = _defaultOutcome;
        if (!_outcomes.empty()) {
            watched = _outcomes.front();
            _outcomes.pop_front();
        }
    }
    if (onComplete) _queue.Post([onComplete = std::move(onComplete), watched] { onComplete(watched); });
}

}  // namespace engine::services::testing
