#pragma once
// InputButton: an on-screen button that an input source reads by action name. It is held while
// a pointer presses it; code may also set it (a look region's tap presses it for one frame).
// Going out of play (disabled or deactivated) lets it go.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/ui/PointerHandlers.h"

#include <string>

namespace engine::ui {

class InputButton final : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    const std::string& ActionName() const { return actionName; }
    bool Value() const { return _value; }
    void SetValue(bool value) { _value = value; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

    static void Describe(engine::data::Fields<InputButton>& f);

    std::string actionName;

private:
    bool _value = false;
};

}  // namespace engine::ui
