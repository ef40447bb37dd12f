#pragma once
// One tile of the shop: a foot's model on the tile in the tier colour, a black silhouette while
// the foot is not owned, turning while it is the current foot; a click selects an owned foot.
//
// A leg model only takes shape on the leg rig, so the tile wears it on a copy of `standTemplate`
// (a rig with a FootAnimator) under `footParent`, rebuilt at every refresh: when any foot
// becomes current and when this foot's ownership changes. The model is drawn on the layer "UI".
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCodecs.h"
#include "engine/ui/Image.h"
#include "game/feet/FootData.h"

#include <glm/vec4.hpp>

#include <memory>

namespace game::ui {

class ShopItem final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::Object> footParent;
    engine::Ref<engine::Object> closed;
    engine::Ref<engine::Object> current;
    float rotationSpeed = 10.0f;
    std::shared_ptr<engine::render::Material> blackMaterial;
    engine::data::TemplateRef standTemplate;

    void Init(const feet::FootRef& footData, const glm::vec4& color);
    void RefreshStatus();
    void OnUpdate() override;
    void OnClick();
    void OnDestroy() override;

    const feet::FootRef& Foot() const { return _footData; }
    // The model worn on the tile now (null before Init or without a stand).
    engine::Object* Model() const { return _model.Get(); }

    static void Describe(engine::data::Fields<ShopItem>& f);

private:
    feet::FootRef _footData;  // held, so its notification outlives the subscription below
    engine::Ref<engine::Object> _model;
    // Tiles are made under a closed shop, where no hook of theirs may run before the scene ends:
    // the subscriptions go with the component itself.
    engine::Subscription _current;
    engine::Subscription _changed;
};

// Puts every direct child of a model on the layer "UI", where screens draw their 3D models.
void PutOnInterfaceLayer(engine::Object& model);

}  // namespace game::ui
