#pragma once
// Test implementation: advertising with scripted availability and rewarded outcomes. Callbacks
// are delivered through the queue, like a real service (pump it, e.g. with a ServicePump in the
// test world). A rewarded video asked for while unavailable completes with false and uses up no
// scripted outcome; otherwise the next scripted outcome is used, then the default outcome.
#include "engine/services/AdService.h"
#include "engine/services/MainThreadQueue.h"

#include <deque>
#include <initializer_list>

namespace engine::services::testing {

class ScriptedAds final : public AdService {
public:
    explicit ScriptedAds(MainThreadQueue& queue = MainThreadQueue::Main()) : _queue(queue) {}

    void SetRewardedAvailable(bool available) { _available = available; }
    void ScriptRewarded(std::initializer_list<bool> outcomes) { _outcomes.insert(_outcomes.end(), outcomes); }
    void SetDefaultRewardedOutcome(bool watched) { _defaultOutcome = watched; }

    void Initialize() override { ++_initializeCount; }
    void ShowInterstitial(std::function<void()> onClosed = {}) override;
    void ShowRewardedVideo(std::function<void(bool)> onComplete) override;
    bool IsRewardedVideoAvailable() override { return _available; }

    int InitializeCount() const { return _initializeCount; }
    int InterstitialCount() const { return _interstitialCount; }
    int RewardedRequests() const { return _rewardedRequests; }
    std::size_t OutcomesLeft() const { return _outcomes.size(); }

private:
    MainThreadQueue& _queue;
    bool _available = true;
    bool _defaultOutcome = false;
    std::deque<bool> _outcomes;
    int _initializeCount = 0;
    int _interstitialCount = 0;
    int _rewardedRequests = 0;
};

}  // namespace engine::services::testing
