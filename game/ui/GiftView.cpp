/*
 * Presents a foot that has just been given and lets the player select it. The given event calls
 * Init, which stores the foot, rebuilds its model, colours the frame and opens the screen. The
 * stored foot then serves the name label and the select button.
 */
#include "game/ui/GiftView.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/Services.h"
#include "game/core/Extensions.h"
#include "game/feet/FootManager.h"
#include "game/player/FootAnimator.h"
#include "game/ui/ShopItem.h"

namespace game::ui {

void GiftView::OnCreate() {
    _given = engine::Subscription::Make<&GiftView::Init>(feet::FootManager::OnGiven(), this);
    View::OnCreate();
    // The service pointer is kept so that OnDestroy unsubscribes from the same object; it also
    // tells whether OnCreate subscribed at all.
    _localization = &engine::services::Services::Localization();
    _localization->OnSelectedLocaleChanged().Add<&GiftView::Localization_SelectedLocaleChanged>(this);
}

void GiftView::Init(const feet::FootRef& footData) {
    _footData = footData;
    // No foot counts as the Common tier, and without a shop view the colour is plain white.
    const glm::vec4 color = shopView ? shopView->GetColor(footData ? footData->Type : feet::FootTierType::Common) : glm::vec4(1.0f);
    if (engine::Object* holder = iconParent.Get()) {
        // Clears the previous gift's stand first, even when no new one follows, so models do not
        // pile up.
        core::TransformExtensions::Clear(holder->GetTransform());
        if (standTemplate && footData && footData->Template) {
            engine::Object* stand = standTemplate->Instantiate(GetWorld(), &holder->GetTransform());
            if (player::FootAnimator* animator = stand ? stand->GetComponent<player::FootAnimator>() : nullptr) {
                // The model appears at run time, so its layer is set here, after Wear returns it.
                if (engine::Object* model = animator->Wear(*footData->Template)) PutOnInterfaceLayer(*model);
            } else {
                engine::Log().error("GiftView '{}': the stand template {} has no FootAnimator", GetObject().Name(), standTemplate->Path());
            }
        }
    }
    for (const engine::Ref<engine::ui::Graphic>& g : graphics)
        if (engine::ui::Graphic* graphic = g.Get()) graphic->SetColor(color);
    // Reads _footData, so it has to follow the assignment at the top.
    RefreshNameText();
    if (engine::ui::Image* frame = frameImage.Get()) frame->SetColor(color);
    // Comes last, so the screen opens already filled.
    Open();
}

void GiftView::RefreshNameText() {
    engine::ui::Text* text = nameText.Get();
    if (!text) return;
    if (!_footData) {
        text->SetText("");
        return;
    }
    // The key is the ID plus a suffix: an ID of "abc" looks up "abc_name".
    text->SetText(engine::services::Services::Localization().GetString("FootNamingTable", _footData->ID + "_name"));
}

void GiftView::OnClick_Select() {
    if (_footData) feet::FootManager::Select(_footData);
    // Closes even when there was no foot to select.
    Close();
}

void GiftView::OnDestroy() {
    if (_localization) _localization->OnSelectedLocaleChanged().Remove<&GiftView::Localization_SelectedLocaleChanged>(this);
    _localization = nullptr;
    _given.Reset();
}

void GiftView::Describe(engine::data::Fields<GiftView>& f) {
    f.Base<ui::View>();
    f("iconParent", &GiftView::iconParent)("frameImage", &GiftView::frameImage)("nameText", &GiftView::nameText)(
        "shopView", &GiftView::shopView)("graphics", &GiftView::graphics)("standTemplate", &GiftView::standTemplate);
    f.Method("OnClick_Select", &GiftView::OnClick_Select);
}

}  // namespace game::ui
