#pragma once
// The six remotely tuned values of the run. They start at their built-in defaults and change
// only when a fetch of origin remote is applied (ServicesBootstrap::ApplyRemoteSettings); readers
// read them at each use, so values that arrive later count from their next use. Not persisted.
#include "game/core/RunField.h"

#include <cstdint>
#include <string_view>

namespace game::core {

struct RemoteConfig {
    std::int32_t ad_mode_inter = 0;
    bool ad_mode_game_finish = true;
    bool ad_mode_player_dead = true;
    bool ad_mode_foot_random_counting = true;
    float shop_foot_price_factor = 1.0f;
    float game_complete_level_prize_factor = 1.0f;
};

class RemoteConfigManager {
public:
    // Interstitial on every N-th qualifying event; off below 1.
    static inline RunField<RemoteConfig, std::int32_t, &RemoteConfig::ad_mode_inter> ad_mode_inter;
    // A level finish / a player death is a qualifying event.
    static inline RunField<RemoteConfig, bool, &RemoteConfig::ad_mode_game_finish> ad_mode_game_finish;
    static inline RunField<RemoteConfig, bool, &RemoteConfig::ad_mode_player_dead> ad_mode_player_dead;
    // Random feet by advertisement are counted per tier.
    static inline RunField<RemoteConfig, bool, &RemoteConfig::ad_mode_foot_random_counting> ad_mode_foot_random_counting;
    // Multiplies the shop's prices / the coin steps of a level finish.
    static inline RunField<RemoteConfig, float, &RemoteConfig::shop_foot_price_factor> shop_foot_price_factor;
    static inline RunField<RemoteConfig, float, &RemoteConfig::game_complete_level_prize_factor>
        game_complete_level_prize_factor;

    // The factors are capped to this range before use, so a stray remote value cannot flood the
    // balance with coins or make every price overflow.
    static constexpr float kFactorMin = 0.0f;
    static constexpr float kFactorMax = 100.0f;
    // `value` within [kFactorMin, kFactorMax]; NaN gives kFactorMin. A value outside is logged.
    static float CapFactor(std::string_view key, float value);
};

}  // namespace game::core
