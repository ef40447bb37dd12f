#include "game/services/RemoteConfigManager.h"

namespace game::services {

void RemoteConfigManager::ResetForTests() {
    // These repeat the header's initial values and must change with them.
    ad_mode_inter = 0;
    ad_mode_game_finish = true;
    ad_mode_player_dead = true;
    ad_mode_foot_random_counting = true;
    shop_foot_price_factor = 1.0f;
    game_complete_level_prize_factor = 1.0f;
}

}  // namespace game::services
