#pragma once
// Graphic: base of everything the UI draws (Image, Text). A graphic draws its object's
// RectTransform (one is added at creation when the object has none) with a colour, multiplied by
// the transition tint a Selectable sets. Graphics that are raycast targets are what pointers hit;
// a fully transparent graphic is not drawn but is still hit.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldsFwd.h"
#include "engine/ui/RectTransform.h"

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

class DrawList;

class Graphic : public Component {
public:
    Graphic() : Component(ComponentKind::UiGraphic) {}
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Owned by the Selectable that drives this graphic's colour transition.
    const glm::vec4& TransitionTint() const { return _tint; }
    void SetTransitionTint(const glm::vec4& t) { _tint = t; }
    glm::vec4 DrawColor() const { return _color * _tint; }

    RectTransform& GetRectTransform();

    // Appends this graphic's geometry for its resolved placement.
    virtual void Populate(DrawList& list, const RectTransform::Resolved& placement) = 0;
    // Whether the screen point hits this graphic; the rectangle by default.
    virtual bool HitTest(glm::vec2 screenPoint, const RectTransform::Resolved& placement) const;

    void OnCreate() override;

    // Local units from the pivot to screen pixels.
    static glm::mat3 ScreenMatrix(const RectTransform::Resolved& placement);

    static void Describe(engine::data::Fields<Graphic>& f);

private:
    glm::vec4 _color{1.0f};
    glm::vec4 _tint{1.0f};
    bool _raycastTarget = true;
    Ref<RectTransform> _rect;
};

}  // namespace engine::ui
