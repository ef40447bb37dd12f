#pragma once
// Selectable: base of the widgets a pointer works (Button, Toggle, Slider). It tints its target
// graphic (the graphic on the same object unless set) for its state, at once: disabled when not
// interactable, pressed while any pointer holds it, normal otherwise. A widget that is not
// interactable still takes the pointer events that reach it (they stop there) but does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldsFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

#include <glm/vec4.hpp>

namespace engine::ui {

class Graphic;

struct ColorBlock {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};

    static void Describe(engine::data::Fields<ColorBlock>& f);
};

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& c);
    State CurrentState() const;
    // Live and interactable: what a click or a drag needs to have an effect.
    bool IsInteractableNow() const { return _interactable && IsLive(); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::data::Fields<Selectable>& f);

protected:
    void ApplyTransition();

private:
    Ref<Graphic> _target;
    ColorBlock _colors;
    bool _interactable = true;
    int _pressCount = 0;
};

}  // namespace engine::ui
