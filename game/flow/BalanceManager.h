#pragma once
// The coin balance, kept in the store under "Coins" and read from it at every access. Every
// assignment raises OnChangedCoins, also when the value does not change.
#include "engine/core/Notification.h"

#include <cstdint>

namespace game::flow {

class BalanceManager {
public:
    static std::int32_t Coins();
    static void SetCoins(std::int32_t coins);
    // Adds sum when the balance stays within 0 .. INT32_MAX; otherwise changes and raises nothing.
    static bool TryChangeCoins(std::int32_t sum);

    static engine::Notification<>& OnChangedCoins();
};

}  // namespace game::flow
