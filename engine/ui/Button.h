#pragma once
// Button: raises onClick when a pointer pressed on it is released on it without dragging
// (mouse and finger alike), or on Press(); only while interactable and live.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button final : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    // A click from code (keyboard, gamepad); same rule as a pointer click.
    void Press();
    void OnPointerClick(const PointerEventData& e) override;

    static void Describe(engine::data::Fields<Button>& f);
};

}  // namespace engine::ui
