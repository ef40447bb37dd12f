/*
 * Keeps a coin count in the current store and tells listeners after each write. TryChangeCoins
 * checks the range and then goes through SetCoins, which checks nothing itself.
 */
#include "game/flow/BalanceManager.h"

#include "engine/core/World.h"
#include "engine/store/Store.h"

#include <limits>

namespace game::flow {
namespace {
struct BalanceState {
    engine::Notification<> onChangedCoins;
};

engine::Notification<>& Changed() { return engine::World::Require().RunState<BalanceState>().onChangedCoins; }
}  // namespace

std::int32_t BalanceManager::Coins() { return engine::store::Store::Current().GetInt("Coins", 0); }

void BalanceManager::SetCoins(std::int32_t coins) {
    engine::store::Store::Current().SetInt("Coins", coins);
    Changed().Raise();
}

bool BalanceManager::TryChangeCoins(std::int32_t sum) {
    // Wide so that a huge credit cannot wrap around into a valid-looking balance.
    const std::int64_t next = static_cast<std::int64_t>(Coins()) + sum;
    // With 10 coins, a sum of -15 gives -5 and is refused; 2147483647 plus 1 is refused too. This
    // test is what makes the cast below lossless.
    if (next < 0 || next > std::numeric_limits<std::int32_t>::max()) return false;
    SetCoins(static_cast<std::int32_t>(next));
    return true;
}

engine::Notification<>& BalanceManager::OnChangedCoins() { return Changed(); }

}  // namespace game::flow
