#pragma once
// Advertising with scripted availability and rewarded outcomes: headless runs (footfall
// --ads watch|skip|none) and tests. Callbacks are delivered through the queue on a frame after
// the call, as a real service would (pump it, e.g. with a ServicePump in the world).
//
// A rewarded video asked for while unavailable completes with false and uses up no scripted
// outcome; otherwise the next scripted outcome is used, then the default outcome. Interstitials
// are always shown (counted) and closed at once. Every show is logged with its kind and outcome.
#include "engine/services/AdService.h"
#include "engine/services/MainThreadQueue.h"

#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace engine::services {

class ScriptedAds final : public AdService {
public:
    // The headless behaviours: every video watched to the end, every video closed early, no
    // video ever available.
    enum class Mode { Watch, Skip, None };
    // "watch", "skip" or "none"; nothing for other names.
    static std::optional<Mode> ParseMode(std::string_view name);

    explicit ScriptedAds(MainThreadQueue& queue = MainThreadQueue::Main()) : _queue(queue) {}
    ScriptedAds(Mode mode, MainThreadQueue& queue = MainThreadQueue::Main());

    void SetRewardedAvailable(bool available) { _available = available; }
    void ScriptRewarded(std::initializer_list<bool> outcomes) { _outcomes.insert(_outcomes.end(), outcomes); }
    void SetDefaultRewardedOutcome(bool watched) { _defaultOutcome = watched; }

    void Initialize() override;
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
    const char* _label = "scripted";
};

}  // namespace engine::services
