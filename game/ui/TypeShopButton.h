#pragma once
// A tier tab of the shop: its click shows its tier, its outline marks the tier shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/feet/FootTierType.h"

namespace game::ui {

class ShopView;

class TypeShopButton final : public engine::Component {
public:
    feet::FootTierType footTierType = feet::FootTierType::Common;
    engine::Ref<engine::Object> outline;

    void Init(ShopView* shopView);
    void OnClick();
    void SetSelected(bool isSelected);

    static void Describe(engine::data::Fields<TypeShopButton>& f);

private:
    engine::Ref<ShopView> _shopView;
};

}  // namespace game::ui
