#pragma once
// The foot catalogue, which feet the player owns, the current foot and the random unlocks for
// coins or watched rewarded videos. Process-wide: FootStorage hands its catalogue over at
// start-up and FootManager keeps using that very list.
//
// Persisted: "CURRENT_FOOT" (the current foot's ID, written on every assignment) and
// "AD_SHOW_RANDOM_COUNT" (completed rewarded videos counted towards a random foot, one counter
// shared by every tier). Ownership is each FootData's own key.
//
// An empty catalogue is a content error (the checker refuses it); should one arrive anyway there
// is no current foot and every random unlock refuses.
#include "engine/core/Notification.h"
#include "engine/core/Random.h"
#include "engine/data/Codec.h"
#include "game/feet/FootData.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace game::feet {

class FootManager {
public:
    // --- Catalogue and current foot ---------------------------------------------------------
    static std::vector<FootRef>& Foots();
    // Uses `foots` itself from now on, and picks the current foot: the stored "CURRENT_FOOT" if
    // the catalogue has it, else the first foot. Writes and raises nothing.
    static void Init(std::vector<FootRef>& foots);
    static bool TryGetFoot(std::string_view id, FootRef& footData);

    // Null only while the catalogue is empty.
    static const FootRef& CurrentFoot();
    // Writes its ID under "CURRENT_FOOT", then raises OnChangedCurrent (also for the same foot).
    static void SetCurrentFoot(const FootRef& footData);
    // Makes an owned foot current; a closed one changes nothing.
    static void Select(const FootRef& footData);

    // --- Tiers, in catalogue order ----------------------------------------------------------
    static std::vector<FootRef> GetFoots(FootTierType tier);
    static std::vector<FootRef> GetOpenedFoots(FootTierType tier);
    static std::vector<FootRef> GetClosedFoots(FootTierType tier);
    static bool CanOpenRandom(FootTierType tier);

    // --- Giving feet ------------------------------------------------------------------------
    // Owns the foot (its OnChanged), then raises OnGiven with it; does not select it.
    static void Open(const FootRef& footData);
    static bool TryOpenRandom(FootTierType tier, engine::Random& random = engine::Random::Global());
    // Takes `sum` coins and opens a random closed foot of the tier; refuses, taking nothing, when
    // the tier is complete or the balance is short. A negative sum costs 0: buying never credits.
    static bool TryBuyRandom(std::int32_t sum, FootTierType tier, engine::Random& random = engine::Random::Global());
    // Shows a rewarded video when the tier has a closed foot. A completed one is counted against
    // GetAdRandomCount(tier) (or opens a foot at once when counting is off), then OnAdRandom.
    static void OpenRandomByAd(FootTierType tier);
    // Completed videos that earn one random foot: Common 1, Rare 2, Legendary 3, otherwise 0.
    static std::int32_t GetAdRandomCount(FootTierType tier);

    static std::int32_t AdShowCount();
    // Writes "AD_SHOW_RANDOM_COUNT", then raises OnChangedAdShowCount.
    static void SetAdShowCount(std::int32_t count);

    // A shop price: basePrice × factor truncated toward zero, computed wide and held within
    // 0 .. INT32_MAX (NaN reads 0), so no factor can wrap a price round or make it negative.
    static std::int32_t GetPrice(std::int32_t basePrice, float factor);

    // --- Notifications ----------------------------------------------------------------------
    static engine::Notification<const FootRef&>& OnGiven();
    static engine::Notification<>& OnChangedCurrent();
    static engine::Notification<>& OnChangedAdShowCount();
    static engine::Notification<>& OnAdRandom();


private:
    static void OnRewardedVideo(FootTierType tier, bool completed);
};

}  // namespace game::feet
