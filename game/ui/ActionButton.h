#pragma once
// ActionButton: base of the buttons with one fixed effect. Its creation hook hooks OnClick to the
// click of `button` (the button on the same object by default); OnClick runs Action, the effect
// of the subclass. The listener is taken off again when the component goes, if the button is
// still there.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Button.h"

namespace game::ui {

class ActionButton : public engine::Component {
public:
    void OnCreate() override;
    virtual void OnClick();
    virtual void Action() = 0;
    void OnDestroy() override;

    engine::ui::Button* GetButton() const { return button.Get(); }
    void OnReset() { button = GetObject().GetComponent<engine::ui::Button>(); }

    static void Describe(engine::data::Fields<ActionButton>& f) { f("button", &ActionButton::button); }

private:
    engine::Ref<engine::ui::Button> button;
    bool _hooked = false;
};

}  // namespace game::ui
