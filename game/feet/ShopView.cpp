/*
 * Shows the shop page for one foot tier at a time: its price, the tier buttons' highlight, the
 * tiles and the label for unlocking by video. OnStart connects the buttons and notifications and
 * draws the first page; after that, opening the view or changing the tier rebuilds it through
 * RefreshView. The click handlers pass the selected tier to FootManager, which decides whether
 * anything is unlocked. OnDestroy undoes the subscriptions made in OnStart.
 */
#include "game/feet/ShopView.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/Services.h"
#include "game/feet/FootManager.h"
#include "game/feet/ShopItem.h"
#include "game/core/RemoteConfigManager.h"
#include "game/core/Extensions.h"

#include <fmt/format.h>

#include <stdexcept>

namespace game::feet {

// Built on first use and shared by the whole process, so it belongs to no single view or run.
engine::Notification<>& ShopView::OnShopViewOpen() {
    static engine::Notification<> n;
    return n;
}

// Computed at each call rather than cached, so a factor that arrives later counts from the next
// read.
std::int32_t ShopView::CommonPrice() const { return FootManager::GetPrice(commonPrice, core::RemoteConfigManager::shop_foot_price_factor); }
std::int32_t ShopView::RarePrice() const { return FootManager::GetPrice(rarePrice, core::RemoteConfigManager::shop_foot_price_factor); }
std::int32_t ShopView::LegendaryPrice() const {
    return FootManager::GetPrice(legendaryPrice, core::RemoteConfigManager::shop_foot_price_factor);
}

void ShopView::OnStart() {
    FootManager::OnChangedAdShowCount().Add<&ShopView::OnChangedAdShowCount>(this);
    // The buttons get their view before the first refresh, which already calls SetSelected on
    // them.
    for (const engine::Ref<TypeShopButton>& b : typeShopButtons)
        if (TypeShopButton* button = b.Get()) button->Init(this);
    _currentFootTierType = FootTierType::Common;
    RefreshView();
    RefreshAdRandomText();
    _localization = &engine::services::Services::Localization();
    _localization->OnSelectedLocaleChanged().Add<&ShopView::Localization_SelectedLocaleChanged>(this);
    // Set once both subscriptions are in place; OnDestroy relies on it.
    _subscribed = true;
}

void ShopView::Open() {
    View::Open();
    // Rebuilt before the notification, so listeners find the page up to date with feet opened
    // while it was closed.
    RefreshView();
    OnShopViewOpen().Raise();
}

void ShopView::ChangeType(FootTierType footTierType) {
    _currentFootTierType = footTierType;
    RefreshView();
}

void ShopView::RefreshView() {
    if (engine::ui::Text* t = priceText.Get()) t->SetText(fmt::format("{0}$", GetPrice(_currentFootTierType)));
    for (const engine::Ref<TypeShopButton>& b : typeShopButtons)
        if (TypeShopButton* button = b.Get()) button->SetSelected(button->footTierType == _currentFootTierType);
    if (engine::ui::RectTransform* container = parent.Get()) {
        // Clearing first keeps repeated refreshes from stacking a second set of tiles. Without a
        // template the container stays empty and the error is logged.
        core::TransformExtensions::Clear(container->GetTransform());
        if (!shopItemTemplate) {
            engine::Log().error("ShopView '{}': no tile template", GetObject().Name());
        } else {
            const glm::vec4 color = GetColor(_currentFootTierType);
            // The list is a fresh copy that lives for the whole loop, and it holds owned and
            // closed feet alike.
            for (const FootRef& foot : FootManager::GetFoots(_currentFootTierType)) {
                engine::Object* tile = shopItemTemplate->Instantiate(GetWorld(), &container->GetTransform());
                // A failed instantiation and a tile without a ShopItem both end in the log branch,
                // and the loop goes on with the next foot.
                if (ShopItem* item = tile ? tile->GetComponent<ShopItem>() : nullptr)
                    item->Init(foot, color);
                else
                    engine::Log().error("ShopView '{}': the tile template {} has no ShopItem", GetObject().Name(), shopItemTemplate->Path());
            }
        }
    }
    RefreshAdRandomText();
}

void ShopView::RefreshAdRandomText() {
    if (engine::ui::Text* t = getAdRandomText.Get()) t->SetText(GetTextAdRandom(_currentFootTierType));
}

std::int32_t ShopView::GetPrice(FootTierType tier) const {
    switch (tier) {
        case FootTierType::Common: return CommonPrice();
        case FootTierType::Rare: return RarePrice();
        case FootTierType::Legendary: return LegendaryPrice();
    }
    // An unknown tier throws rather than sell at an invented price, whereas GetColor merely falls
    // back to opaque red.
    throw std::invalid_argument(fmt::format("ShopView: no price for the tier {}", static_cast<int>(tier)));
}

glm::vec4 ShopView::GetColor(FootTierType tier) const {
    switch (tier) {
        case FootTierType::Common: return commonColor;
        case FootTierType::Rare: return rareColor;
        case FootTierType::Legendary: return legendaryColor;
    }
    return {1.0f, 0.0f, 0.0f, 1.0f};
}

std::string ShopView::GetTextAdRandom(FootTierType footTierType) const {
    std::string s(engine::services::Services::Localization().GetString("AppTable", "ad_random"));
    if (s.empty()) s = "Ad Random";
    // Common needs a single video, so it has no progress to show. Legendary with one video counted
    // and the fallback label reads "Ad Random (1/3)".
    if (core::RemoteConfigManager::ad_mode_foot_random_counting &&
        (footTierType == FootTierType::Rare || footTierType == FootTierType::Legendary))
        return s + fmt::format(" ({0}/{1})", FootManager::AdShowCount(), FootManager::GetAdRandomCount(footTierType));
    return s;
}

// The price is worked out at the click from the current factor, not taken from the displayed text.
void ShopView::OnClick_BuyRandom() { FootManager::TryBuyRandom(GetPrice(_currentFootTierType), _currentFootTierType); }

void ShopView::OnClick_AdRewardRandom() { FootManager::OpenRandomByAd(_currentFootTierType); }

// Switches the container rather than the tiles, so they stay built and can reappear without a
// refresh.
void ShopView::SetTilesShown(bool shown) {
    if (engine::ui::RectTransform* container = parent.Get()) container->GetObject().SetActive(shown);
}

void ShopView::OnDestroy() {
    // A view destroyed before OnStart ran has nothing to remove.
    if (!_subscribed) return;
    FootManager::OnChangedAdShowCount().Remove<&ShopView::OnChangedAdShowCount>(this);
    if (_localization) _localization->OnSelectedLocaleChanged().Remove<&ShopView::Localization_SelectedLocaleChanged>(this);
    _subscribed = false;
}

// The strings are the names content uses, separate from the C++ members, so changing one breaks
// content that refers to it.
void ShopView::Describe(engine::data::Fields<ShopView>& f) {
    f.Base<ui::View>();
    f("shopItemTemplate", &ShopView::shopItemTemplate)("parent", &ShopView::parent)("priceText", &ShopView::priceText)(
        "getAdRandomText", &ShopView::getAdRandomText)("commonColor", &ShopView::commonColor)("rareColor", &ShopView::rareColor)(
        "legendaryColor", &ShopView::legendaryColor)("commonPrice", &ShopView::commonPrice)("rarePrice", &ShopView::rarePrice)(
        "legendaryPrice", &ShopView::legendaryPrice)("typeShopButtons", &ShopView::typeShopButtons);
    f.Method("OnClick_BuyRandom", &ShopView::OnClick_BuyRandom)
        .Method("OnClick_AdRewardRandom", &ShopView::OnClick_AdRewardRandom)
        .Method("HideTiles", &ShopView::HideTiles)
        .Method("ShowTiles", &ShopView::ShowTiles);
}

}  // namespace game::feet
