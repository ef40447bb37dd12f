/*
 * Plays advertising without showing any: each request is counted and logged, its outcome is
 * decided at once, and its callback is posted to the queue. The caller therefore hears back only
 * when that queue is pumped, never from inside the Show call.
 */
#include "engine/services/ScriptedAds.h"

#include "engine/core/Log.h"
#include "engine/services/LaterFrame.h"

namespace engine::services {

std::optional<ScriptedAds::Mode> ScriptedAds::ParseMode(std::string_view name) {
    if (name == "watch") return Mode::Watch;
    if (name == "skip") return Mode::Skip;
    if (name == "none") return Mode::None;
    return std::nullopt;
}

ScriptedAds::ScriptedAds(Mode mode, MainThreadQueue& queue) : _queue(queue) {
    // A mode only sets the starting availability and default outcome; the setters can change both
    // later, while the label logged by Initialize stays.
    _available = mode != Mode::None;
    _defaultOutcome = mode == Mode::Watch;
    _label = mode == Mode::Watch  ? "scripted: every video watched"
             : mode == Mode::Skip ? "scripted: every video closed early"
                                  : "scripted: no video available";
}

void ScriptedAds::Initialize() {
    ++_initializeCount;
    Log().info("Advertising: initialised ({})", _label);
}

void ScriptedAds::ShowInterstitial(std::function<void()> onClosed) {
    ++_interstitialCount;
    Log().info("Advertising: showing an interstitial (scripted); closed");
    if (onClosed) PostOnLaterFrame(_queue, std::move(onClosed));
}

void ScriptedAds::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    ++_rewardedRequests;
    bool watched = false;
    if (_available) {
        watched = _defaultOutcome;
        // With outcomes {true, false} and a default of false, three requests give true, false,
        // false: the script is used from the front, then the default takes over.
        if (!_outcomes.empty()) {
            watched = _outcomes.front();
            _outcomes.pop_front();
        }
        Log().info("Advertising: showing a rewarded video (scripted); {}",
                   watched ? "watched to the end" : "closed early, no reward");
    } else {
        Log().info("Advertising: no rewarded video ready (scripted)");
    }
    // Posted when no video was available too, so a caller waiting for its answer still gets one,
    // with false.
    if (onComplete) PostOnLaterFrame(_queue, std::move(onComplete), watched);
}

}  // namespace engine::services
