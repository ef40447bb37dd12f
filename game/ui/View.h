#pragma once
// View: base of every screen. The screen is the view's object; what it shows is one child, its
// content, and the screen is open exactly while that content's own active flag is on. Screens
// exist from scene load and are only opened and closed, never made at run time.
//
// Creation: the view's rectangle goes back to anchored position (0, 0) when IsResetPosition is
// set, then the content's flag becomes IsOpenStart; neither event is raised.
// Open / Close: opening an open screen or closing a closed one does nothing and raises nothing;
// otherwise the content is switched and then OnOpened / OnClosed is raised. Content switched off
// by other code counts as closed, without OnClosed.
//
// Screens override the creation hook (running the base one too) and Open (running the base Open
// first). Callers always go through the virtual Open / Close, so a screen's override runs.
// Content may call "Open" and "Close" (a button's click, another screen's event).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/BoundEvent.h"
#include "engine/data/Fields.h"

namespace game::ui {

class View : public engine::Component {
public:
    bool IsOpenStart = false;
    bool IsResetPosition = true;
    engine::data::BoundEvent<> OnOpened;
    engine::data::BoundEvent<> OnClosed;

    virtual engine::Object* Content() const { return content.Get(); }
    virtual void SetContent(engine::Object* value) { content = value; }
    virtual bool IsOpened() const;
    void OnCreate() override;
    virtual void Open();
    virtual void Close();
    // Authoring default: the content is the object of the view's first child.
    virtual void OnReset();

    static void Describe(engine::data::Fields<View>& f);

private:
    engine::Ref<engine::Object> content;
};

}  // namespace game::ui
