#pragma once
// The gift screen: opens at every feet::FootManager::OnGiven with the new foot's model, its localised
// name ("FootNamingTable", the ID followed by "_name") and the tier colour on the frame and on
// `graphics`; its select button makes the foot current and closes the screen. A second gift
// while open replaces what it shows.
//
// The model is worn on a copy of `standTemplate` (a leg rig with a FootAnimator) under
// `iconParent`, on the layer "UI", as the shop's tiles wear theirs.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/services/LocalizationService.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/feet/FootData.h"
#include "game/ui/ShopView.h"
#include "game/ui/View.h"

#include <string>
#include <vector>

namespace game::ui {

class GiftView final : public ui::View {
public:
    engine::Ref<engine::Object> iconParent;
    engine::Ref<engine::ui::Image> frameImage;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<ShopView> shopView;
    std::vector<engine::Ref<engine::ui::Graphic>> graphics;
    engine::data::TemplateRef standTemplate;

    void OnCreate() override;
    void Init(const feet::FootRef& footData);
    void RefreshNameText();
    void OnClick_Select();
    void OnDestroy() override;

    const feet::FootRef& Foot() const { return _footData; }

    static void Describe(engine::data::Fields<GiftView>& f);

private:
    void Localization_SelectedLocaleChanged(const std::string&) { RefreshNameText(); }
    feet::FootRef _footData;
    engine::Subscription _given;
    engine::services::LocalizationService* _localization = nullptr;
};

}  // namespace game::ui
