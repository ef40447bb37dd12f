/*
 * Passes the configured amount to BalanceManager and ignores the outcome.
 */
#include "game/ui/AddCoinsButton.h"

#include "game/flow/BalanceManager.h"

namespace game::ui {

void AddCoinsButton::Action() { flow::BalanceManager::TryChangeCoins(coins); }

}  // namespace game::ui
