#pragma once
// The shop screen: the feet of one tier at a time as tiles, the price of a random unowned foot of
// that tier (base price × the remote factor "shop_foot_price_factor"), the buy button and the
// rewarded-video button with its caption. Ownership rules are feet::FootManager's; a purchase or video
// that gives a foot opens the gift screen through feet::FootManager::OnGiven.
//
// Prices go through feet::FootManager::GetPrice: truncated toward zero and held within 0 .. INT32_MAX,
// so a hostile factor (negative, NaN, huge) can neither credit coins nor overflow.
//
// Opening the shop (also when it is open already) rebuilds the tiles and raises OnShopViewOpen.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/services/LocalizationService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feet/FootTierType.h"
#include "game/ui/TypeShopButton.h"
#include "game/ui/View.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace game::ui {

class ShopView final : public ui::View {
public:
    static engine::Notification<>& OnShopViewOpen();

    engine::data::TemplateRef shopItemTemplate;
    engine::Ref<engine::ui::RectTransform> parent;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::Text> getAdRandomText;
    glm::vec4 commonColor{1.0f};
    glm::vec4 rareColor{1.0f};
    glm::vec4 legendaryColor{1.0f};
    std::int32_t commonPrice = 0;
    std::int32_t rarePrice = 0;
    std::int32_t legendaryPrice = 0;
    std::vector<engine::Ref<TypeShopButton>> typeShopButtons;

    std::int32_t CommonPrice() const;
    std::int32_t RarePrice() const;
    std::int32_t LegendaryPrice() const;

    void OnStart() override;
    void Open() override;
    void ChangeType(feet::FootTierType footTierType);
    void RefreshView();
    void RefreshAdRandomText();
    void OnChangedAdShowCount() { RefreshAdRandomText(); }
    // Throws std::invalid_argument for a value outside the three tiers.
    std::int32_t GetPrice(feet::FootTierType tier) const;
    // Opaque red for a value outside the three tiers.
    glm::vec4 GetColor(feet::FootTierType tier) const;
    std::string GetTextAdRandom(feet::FootTierType footTierType) const;
    void OnClick_BuyRandom();
    void OnClick_AdRewardRandom();
    // The gift screen shows its model over the shop's: the tiles step aside while it is open.
    void HideTiles() { SetTilesShown(false); }
    void ShowTiles() { SetTilesShown(true); }
    void OnDestroy() override;

    feet::FootTierType CurrentTier() const { return _currentFootTierType; }

    static void Describe(engine::data::Fields<ShopView>& f);

private:
    void Localization_SelectedLocaleChanged(const std::string&) { RefreshAdRandomText(); }
    void SetTilesShown(bool shown);
    feet::FootTierType _currentFootTierType = feet::FootTierType::Common;
    engine::services::LocalizationService* _localization = nullptr;
    bool _subscribed = false;
};

}  // namespace game::ui
