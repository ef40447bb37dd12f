/*
 * Writes the current coin balance into a text label, once at creation and again whenever
 * BalanceManager reports a change.
 */
#include "game/ui/BalanceText.h"

#include "game/flow/BalanceManager.h"

#include <charconv>

namespace game::ui {

void BalanceText::OnCreate() {
    RefreshView();
    _coins = engine::Subscription::Make<&BalanceText::RefreshView>(flow::BalanceManager::OnChangedCoins(), this);
}

void BalanceText::RefreshView() {
    engine::ui::Text* text = targetText.Get();
    if (!text) return;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, flow::BalanceManager::Coins()).ptr;
    // std::to_chars adds no terminating zero, so the length comes from its end pointer.
    text->SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace game::ui
