/*
 * Draws the shop for one current tier, kept in _currentFootTierType, which ChangeType sets from a
 * tab's click. RefreshView is the one path that brings the price, the tab outlines, the tiles and
 * the video caption in line with that tier. The caption is also redrawn alone when the ad count or
 * the locale changes. Prices, ownership and purchases are left to feet::FootManager, which gets
 * the tier and, for a purchase, the price worked out here.
 */
#include "game/ui/ShopView.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/core/Extensions.h"
#include "game/core/RemoteConfigManager.h"
#include "game/feet/FootManager.h"
#include "game/ui/ShopItem.h"

#include <fmt/format.h>

#include <stdexcept>

namespace game::ui {

namespace {
// Held in the world's run state rather than in a view, so listeners can subscribe without having a
// ShopView at hand.
struct ShopViewRun {
    engine::Notification<> onShopViewOpen;
};
}  // namespace

engine::Notification<>& ShopView::OnShopViewOpen() { return engine::World::Require().RunState<ShopViewRun>().onShopViewOpen; }

// The factor is read at each call, so a changed one shows at the next RefreshView. A base of 25
// with a factor of 1.5 gives 37.
std::int32_t ShopView::CommonPrice() const { return feet::FootManager::GetPrice(commonPrice, core::RemoteConfigManager::shop_foot_price_factor); }
std::int32_t ShopView::RarePrice() const { return feet::FootManager::GetPrice(rarePrice, core::RemoteConfigManager::shop_foot_price_factor); }
std::int32_t ShopView::LegendaryPrice() const {
    return feet::FootManager::GetPrice(legendaryPrice, core::RemoteConfigManager::shop_foot_price_factor);
}

// Tabs get their shop here; until then their clicks reach nothing. The tier is set before the
// first RefreshView, which reads it.
void ShopView::OnStart() {
    feet::FootManager::OnChangedAdShowCount().Add<&ShopView::OnChangedAdShowCount>(this);
    for (const engine::Ref<TypeShopButton>& b : typeShopButtons)
        if (TypeShopButton* button = b.Get()) button->Init(this);
    _currentFootTierType = feet::FootTierType::Common;
    RefreshView();
    RefreshAdRandomText();
    _localization = &engine::services::Services::Localization();
    _localization->OnSelectedLocaleChanged().Add<&ShopView::Localization_SelectedLocaleChanged>(this);
    // Tells OnDestroy that there are subscriptions to take back; a view that never started has
    // none.
    _subscribed = true;
}

void ShopView::Open() {
    View::Open();
    RefreshView();
    // Raised last, so listeners find the new tiles already made.
    OnShopViewOpen().Raise();
}

void ShopView::ChangeType(feet::FootTierType footTierType) {
    _currentFootTierType = footTierType;
    RefreshView();
}

void ShopView::RefreshView() {
    if (engine::ui::Text* t = priceText.Get()) t->SetText(fmt::format("{0}$", GetPrice(_currentFootTierType)));
    for (const engine::Ref<TypeShopButton>& b : typeShopButtons)
        if (TypeShopButton* button = b.Get()) button->SetSelected(button->footTierType == _currentFootTierType);
    if (engine::ui::RectTransform* container = parent.Get()) {
        // Tiles are rebuilt from nothing; without this the former tier's tiles would stay beside
        // the new ones.
        core::TransformExtensions::Clear(container->GetTransform());
        if (!shopItemTemplate) {
            engine::Log().error("ShopView '{}': no tile template", GetObject().Name());
        } else {
            const glm::vec4 color = GetColor(_currentFootTierType);
            for (const feet::FootRef& foot : feet::FootManager::GetFoots(_currentFootTierType)) {
                engine::Object* tile = shopItemTemplate->Instantiate(GetWorld(), &container->GetTransform());
                // A failed instantiation and a tile without ShopItem both end in the error below,
                // and the loop goes on to the next foot.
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

std::int32_t ShopView::GetPrice(feet::FootTierType tier) const {
    switch (tier) {
        case feet::FootTierType::Common: return CommonPrice();
        case feet::FootTierType::Rare: return RarePrice();
        case feet::FootTierType::Legendary: return LegendaryPrice();
    }
    // Throwing keeps OnClick_BuyRandom from passing on a made-up price.
    throw std::invalid_argument(fmt::format("ShopView: no price for the tier {}", static_cast<int>(tier)));
}

glm::vec4 ShopView::GetColor(feet::FootTierType tier) const {
    switch (tier) {
        case feet::FootTierType::Common: return commonColor;
        case feet::FootTierType::Rare: return rareColor;
        case feet::FootTierType::Legendary: return legendaryColor;
    }
    return {1.0f, 0.0f, 0.0f, 1.0f};
}

// With counting on, a rare tier at 2 of 5 videos reads "Ad Random (2/5)"; the common tier never
// shows a count.
std::string ShopView::GetTextAdRandom(feet::FootTierType footTierType) const {
    std::string s(engine::services::Services::Localization().GetString("AppTable", "ad_random"));
    if (s.empty()) s = "Ad Random";
    if (core::RemoteConfigManager::ad_mode_foot_random_counting &&
        (footTierType == feet::FootTierType::Rare || footTierType == feet::FootTierType::Legendary))
        return s + fmt::format(" ({0}/{1})", feet::FootManager::AdShowCount(), feet::FootManager::GetAdRandomCount(footTierType));
    return s;
}

// The price is worked out anew at the click, not read back from the label.
void ShopView::OnClick_BuyRandom() { feet::FootManager::TryBuyRandom(GetPrice(_currentFootTierType), _currentFootTierType); }

void ShopView::OnClick_AdRewardRandom() { feet::FootManager::OpenRandomByAd(_currentFootTierType); }

// Switches the tiles' container, not the screen. RefreshView leaves this flag alone, so tiles
// rebuilt while hidden stay hidden.
void ShopView::SetTilesShown(bool shown) {
    if (engine::ui::RectTransform* container = parent.Get()) container->GetObject().SetActive(shown);
}

// Clearing the flag makes a second call harmless.
void ShopView::OnDestroy() {
    if (!_subscribed) return;
    feet::FootManager::OnChangedAdShowCount().Remove<&ShopView::OnChangedAdShowCount>(this);
    if (_localization) _localization->OnSelectedLocaleChanged().Remove<&ShopView::Localization_SelectedLocaleChanged>(this);
    _subscribed = false;
}

void ShopView::Describe(engine::data::Fields<ShopView>& f) {
    f.Base<ui::View>();
    f("shopItemTemplate", &ShopView::shopItemTemplate)("parent", &ShopView::parent)("priceText", &ShopView::priceText)(
        "getAdRandomText", &ShopView::getAdRandomText)("commonColor", &ShopView::commonColor)("rareColor", &ShopView::rareColor)(
        "legendaryColor", &ShopView::legendaryColor)("commonPrice", &ShopView::commonPrice)("rarePrice", &ShopView::rarePrice)(
        "legendaryPrice", &ShopView::legendaryPrice)("typeShopButtons", &ShopView::typeShopButtons);
    // Content calls these by name, so a renamed string breaks the buttons and events bound to it.
    f.Method("OnClick_BuyRandom", &ShopView::OnClick_BuyRandom)
        .Method("OnClick_AdRewardRandom", &ShopView::OnClick_AdRewardRandom)
        .Method("HideTiles", &ShopView::HideTiles)
        .Method("ShowTiles", &ShopView::ShowTiles);
}

}  // namespace game::ui
