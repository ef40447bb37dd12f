/*
 * Runs foot ownership, selection and random unlocks over a catalogue it points to but does not
 * own. Working state sits in the world's run state, while the current foot's ID and the video
 * count go to the key-value store. Init has to come first, since until then the catalogue is an
 * empty list. Purchases and rewarded videos both unlock through TryOpenRandom, which draws a
 * closed foot and passes it to Open.
 */
#include "game/feet/FootManager.h"

#include "engine/core/World.h"

#include "engine/math/Scalar.h"

#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/store/WriteGroup.h"
#include "game/core/Utility.h"
#include "game/flow/BalanceManager.h"
#include "game/core/RemoteConfigManager.h"

#include <cmath>
#include <limits>

namespace game::feet {
namespace {

constexpr const char* kCurrentFootKey = "CURRENT_FOOT";
constexpr const char* kAdShowCountKey = "AD_SHOW_RANDOM_COUNT";

struct FootState {
    std::vector<FootRef> empty;
    // Points at the empty list until Init, so Foots() can be dereferenced early and lookups simply
    // find nothing.
    std::vector<FootRef>* foots = &empty;
    FootRef current;
    engine::Notification<const FootRef&> onGiven;
    engine::Notification<> onChangedCurrent;
    engine::Notification<> onChangedAdShowCount;
    engine::Notification<> onAdRandom;
};

FootState& S() { return engine::World::Require().RunState<FootState>(); }

engine::store::KeyValueStore& Store() { return engine::store::Store::Current(); }

// Copies the matching references in catalogue order. Null entries are skipped before pred runs, so
// it can take the foot by reference.
template <class Pred>
std::vector<FootRef> Where(FootTierType tier, Pred pred) {
    std::vector<FootRef> out;
    for (const FootRef& f : FootManager::Foots())
        if (f && f->Type == tier && pred(*f)) out.push_back(f);
    return out;
}

// The random closed foot of the tier, or null when there is none.
FootRef RandomClosed(FootTierType tier, engine::Random& random) {
    const std::vector<FootRef> closed = FootManager::GetClosedFoots(tier);
    // GetRandom throws on an empty list, so a completed tier has to leave here.
    if (closed.empty()) return nullptr;
    return core::GetRandom(closed, random);
}

}  // namespace

std::vector<FootRef>& FootManager::Foots() { return *S().foots; }

void FootManager::Init(std::vector<FootRef>& foots) {
    // Set first, because TryGetFoot below searches through this pointer.
    S().foots = &foots;
    FootRef stored;
    // A stored ID that the catalogue no longer has fails the lookup and falls back to the first
    // foot.
    if (Store().HasKey(kCurrentFootKey) && TryGetFoot(Store().GetString(kCurrentFootKey), stored))
        S().current = stored;
    else
        S().current = foots.empty() ? nullptr : foots.front();
}

bool FootManager::TryGetFoot(std::string_view id, FootRef& footData) {
    for (const FootRef& f : Foots())
        if (f && f->ID == id) {
            footData = f;
            return true;
        }
    footData = nullptr;
    return false;
}

const FootRef& FootManager::CurrentFoot() { return S().current; }

void FootManager::SetCurrentFoot(const FootRef& footData) {
    S().current = footData;
    // Stored before the notification, so a listener that reads the store finds the new ID.
    Store().SetString(kCurrentFootKey, footData ? footData->ID : std::string());
    S().onChangedCurrent.Raise();
}

void FootManager::Select(const FootRef& footData) {
    if (footData && footData->IsOpened()) SetCurrentFoot(footData);
}

std::vector<FootRef> FootManager::GetFoots(FootTierType tier) {
    return Where(tier, [](const FootData&) { return true; });
}

std::vector<FootRef> FootManager::GetOpenedFoots(FootTierType tier) {
    return Where(tier, [](const FootData& f) { return f.IsOpened(); });
}

std::vector<FootRef> FootManager::GetClosedFoots(FootTierType tier) {
    return Where(tier, [](const FootData& f) { return !f.IsOpened(); });
}

bool FootManager::CanOpenRandom(FootTierType tier) { return !GetClosedFoots(tier).empty(); }

void FootManager::Open(const FootRef& footData) {
    if (!footData) return;
    footData->SetIsOpened(true);
    // Ownership is already written here, so listeners that query IsOpened see the foot as owned.
    S().onGiven.Raise(footData);
}

bool FootManager::TryOpenRandom(FootTierType tier, engine::Random& random) {
    const FootRef foot = RandomClosed(tier, random);
    if (!foot) return false;
    Open(foot);
    return true;
}

bool FootManager::TryBuyRandom(std::int32_t sum, FootTierType tier, engine::Random& random) {
    // Checked before any coins move, so a completed tier costs nothing.
    if (!CanOpenRandom(tier)) return false;
    // Negated wide: -INT32_MIN does not fit, and a negative price must not pay the player.
    const std::int64_t price = sum > 0 ? static_cast<std::int64_t>(sum) : 0;
    // The coins and the foot are saved as one: paid for and not owned must never be what is left.
    const engine::store::WriteGroup together;
    // The price lies in 0 to INT32_MAX, so its negation fits: a sum of 250 passes -250. A refusal
    // returns before a foot is drawn.
    if (!flow::BalanceManager::TryChangeCoins(static_cast<std::int32_t>(-price))) return false;
    return TryOpenRandom(tier, random);
}

void FootManager::OpenRandomByAd(FootTierType tier) {
    if (!CanOpenRandom(tier)) return;
    // The tier is captured by value, so the outcome counts for the tier asked for, whatever the
    // shop shows by then.
    engine::services::Services::Ads().ShowRewardedVideo([tier](bool completed) { OnRewardedVideo(tier, completed); });
}

void FootManager::OnRewardedVideo(FootTierType tier, bool completed) {
    // An unfinished video neither counts nor raises OnAdRandom.
    if (!completed) return;
    // The counter and the foot it earns are saved as one.
    const engine::store::WriteGroup together;
    if (core::RemoteConfigManager::ad_mode_foot_random_counting) {
        // Wide, so a stored INT32_MAX stays there instead of wrapping to a negative count.
        const std::int64_t next = static_cast<std::int64_t>(AdShowCount()) + 1;
        SetAdShowCount(static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max())));
        // Compared with >= because the tiers share one counter: two videos counted for Legendary
        // and then one for Common make 3, past Common's threshold of 1. For Rare alone, the first
        // video leaves 1 of 2 and the second opens a foot.
        if (AdShowCount() >= GetAdRandomCount(tier)) {
            // The reset raises OnChangedAdShowCount a second time for the same video, after the
            // raise for the increment.
            SetAdShowCount(0);
            TryOpenRandom(tier);
        }
    } else {
        TryOpenRandom(tier);
    }
    // Raised for each completed video, whether or not it earned a foot.
    S().onAdRandom.Raise();
}

std::int32_t FootManager::GetAdRandomCount(FootTierType tier) {
    switch (tier) {
        case FootTierType::Common: return 1;
        case FootTierType::Rare: return 2;
        case FootTierType::Legendary: return 3;
    }
    return 0;
}

std::int32_t FootManager::AdShowCount() { return Store().GetInt(kAdShowCountKey, 0); }

void FootManager::SetAdShowCount(std::int32_t count) {
    Store().SetInt(kAdShowCountKey, count);
    S().onChangedAdShowCount.Raise();
}

// For example, 250 at factor 1.5 gives 375, and 99 at 0.5 gives 49.5, which truncates to 49.
std::int32_t FootManager::GetPrice(std::int32_t basePrice, float factor) {
    // The factor is remote: the engine's saturating conversion, never below a free foot.
    return std::max(0, engine::math::TruncateToInt(static_cast<float>(basePrice) * factor));
}

// These notifications live in the run state, so subscriptions end with the run and have to be made
// again in the next.
engine::Notification<const FootRef&>& FootManager::OnGiven() { return S().onGiven; }
engine::Notification<>& FootManager::OnChangedCurrent() { return S().onChangedCurrent; }
engine::Notification<>& FootManager::OnChangedAdShowCount() { return S().onChangedAdShowCount; }
engine::Notification<>& FootManager::OnAdRandom() { return S().onAdRandom; }


}  // namespace game::feet
