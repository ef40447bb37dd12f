/*
 * Keeps one flag without counting pointers: any press sets it, and any release or going out of
 * play clears it.
 */
#include "engine/ui/InputButton.h"

#include "engine/data/Fields.h"

namespace engine::ui {

void InputButton::OnPointerDown(const PointerEventData&) { _value = true; }

void InputButton::OnPointerUp(const PointerEventData&) { _value = false; }

void InputButton::OnDisable() { _value = false; }

void InputButton::Describe(engine::data::Fields<InputButton>& f) { f("actionName", &InputButton::actionName); }

}  // namespace engine::ui
