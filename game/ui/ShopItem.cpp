/*
 * Shows one foot of the shop as a turning model with its current and closed markers. Init stores
 * the foot, draws it and subscribes to two notifications, a change of the current foot and a
 * change of this foot. Both lead to RefreshStatus, which rebuilds the model from nothing, so no
 * state is carried from one drawing to the next. OnUpdate then turns the holder while the foot is
 * the current one.
 */
#include "game/ui/ShopItem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Extensions.h"
#include "game/feet/FootManager.h"
#include "game/player/FootAnimator.h"

#include <glm/gtc/quaternion.hpp>

namespace game::ui {
namespace {

// Depth-first search: the object itself is tried before its children, and null means the whole
// branch has no skinned renderer.
engine::render::SkinnedMeshRenderer* FirstSkinnedRenderer(engine::Object& o) {
    if (auto* r = o.GetComponent<engine::render::SkinnedMeshRenderer>()) return r;
    for (engine::Transform* child : o.GetTransform().Children())
        if (auto* r = FirstSkinnedRenderer(child->GetObject())) return r;
    return nullptr;
}

}  // namespace

// Sets the layer on the model's direct children, not on the model object itself. If the project
// has no layer named "UI", the layers stay as they are.
void PutOnInterfaceLayer(engine::Object& model) {
    const int layer = engine::physics::LayerMask::NameToLayer("UI");
    if (layer < 0) return;
    for (engine::Transform* child : model.GetTransform().Children()) child->GetObject().SetLayer(layer);
}

void ShopItem::Init(const feet::FootRef& footData, const glm::vec4& color) {
    _footData = footData;
    if (engine::ui::Image* icon = iconImage.Get()) icon->SetColor(color);
    RefreshStatus();
    // Both old subscriptions go before the null check, so a tile given an empty foot stops
    // listening to its former one.
    _current.Reset();
    _changed.Reset();
    if (!_footData) return;
    _current = engine::Subscription::Make<&ShopItem::RefreshStatus>(feet::FootManager::OnChangedCurrent(), this);
    _changed = engine::Subscription::Make<&ShopItem::RefreshStatus>(_footData->OnChanged(), this);
}

void ShopItem::RefreshStatus() {
    if (!current || !_footData) return;
    const bool owned = _footData->IsOpened();
    current->SetActive(_footData == feet::FootManager::CurrentFoot());
    if (engine::Object* c = closed.Get()) c->SetActive(!owned);
    engine::Object* holder = footParent.Get();
    if (!holder) return;
    core::TransformExtensions::Clear(holder->GetTransform());
    // The pointer referred to a model under the holder just cleared, and the early returns below
    // would otherwise leave it set.
    _model = nullptr;
    if (!standTemplate || !_footData->Template) return;
    engine::Object* stand = standTemplate->Instantiate(GetWorld(), &holder->GetTransform());
    player::FootAnimator* animator = stand ? stand->GetComponent<player::FootAnimator>() : nullptr;
    if (!animator) {
        engine::Log().error("ShopItem '{}': the stand template {} has no FootAnimator", GetObject().Name(), standTemplate->Path());
        return;
    }
    stand->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    stand->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The stand is only the rig; the foot's own template is put on it here, and the returned model
    // is what the layer and material changes apply to.
    engine::Object* model = animator->Wear(*_footData->Template);
    if (!model) return;
    _model = model;
    PutOnInterfaceLayer(*model);
    // A foot not yet owned appears in blackMaterial. Nothing has to restore the real material
    // later, because the refresh after a change puts on a new model.
    if (!owned)
        if (engine::render::SkinnedMeshRenderer* r = FirstSkinnedRenderer(*model)) r->material = blackMaterial;
}

void ShopItem::OnUpdate() {
    engine::Object* holder = footParent.Get();
    if (!holder || !_footData || _footData != feet::FootManager::CurrentFoot()) return;
    engine::Transform& t = holder->GetTransform();
    const float degrees = rotationSpeed * engine::Time::Delta();
    // The turn is about the holder's own vertical axis: at speed 10, a 0.02 second frame adds 0.2
    // degrees. Turning the holder rather than the stand keeps the angle when a refresh replaces
    // the stand.
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void ShopItem::OnClick() {
    // The tile does not redraw itself here; its markers follow when a subscribed notification
    // arrives.
    if (_footData) feet::FootManager::Select(_footData);
}

void ShopItem::OnDestroy() {
    _changed.Reset();
    _current.Reset();
}

void ShopItem::Describe(engine::data::Fields<ShopItem>& f) {
    f("iconImage", &ShopItem::iconImage)("footParent", &ShopItem::footParent)("closed", &ShopItem::closed)(
        "current", &ShopItem::current)("rotationSpeed", &ShopItem::rotationSpeed, 10.0f)("blackMaterial", &ShopItem::blackMaterial)(
        "standTemplate", &ShopItem::standTemplate);
    f.Method("OnClick", &ShopItem::OnClick);
}

}  // namespace game::ui
