#pragma once
// The six remotely tuned values, process-wide. They start at their built-in defaults and change
// only when a fetch of origin remote is applied (ServicesBootstrap::ApplyRemoteSettings); readers
// read them at each use, so values that arrive later count from their next use. Not persisted.
#include <cstdint>
#include <string_view>

namespace game::core {

class RemoteConfigManager {
public:
    // Interstitial on every N-th qualifying event; off below 1.
    static inline std::int32_t ad_mode_inter = 0;
    // A level finish / a player death is a qualifying event.
    static inline bool ad_mode_game_finish = true;
    static inline bool ad_mode_player_dead = true;
    // Random feet by advertisement are counted per tier.
    static inline bool ad_mode_foot_random_counting = true;
    // Multiplies the shop's prices / the coin steps of a level finish.
    static inline float shop_foot_price_factor = 1.0f;
    static inline float game_complete_level_prize_factor = 1.0f;

    // The factors are capped to this range before use, so a stray remote value cannot flood the
    // balance with coins or make every price overflow.
    static constexpr float kFactorMin = 0.0f;
    static constexpr float kFactorMax = 100.0f;
    // `value` within [kFactorMin, kFactorMax]; NaN gives kFactorMin. A value outside is logged.
    static float CapFactor(std::string_view key, float value);

    // Back to the built-in defaults, as at process start.
    static void ResetForTests();
};

}  // namespace game::core
