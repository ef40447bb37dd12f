/*
 * Passes a tab's click to the shop given by Init, which calls SetSelected back on its tabs so the
 * outline follows the tier.
 */
#include "game/ui/TypeShopButton.h"

#include "engine/core/Object.h"
#include "game/ui/ShopView.h"

namespace game::ui {

void TypeShopButton::Init(ShopView* shopView) { _shopView = shopView; }

void TypeShopButton::OnClick() {
    // Before Init there is no shop and a click does nothing.
    if (ShopView* shop = _shopView.Get()) shop->ChangeType(footTierType);
}

void TypeShopButton::SetSelected(bool isSelected) {
    if (engine::Object* o = outline.Get()) o->SetActive(isSelected);
}

void TypeShopButton::Describe(engine::data::Fields<TypeShopButton>& f) {
    f("footTierType", &TypeShopButton::footTierType)("outline", &TypeShopButton::outline);
    f.Method("OnClick", &TypeShopButton::OnClick);
}

}  // namespace game::ui
