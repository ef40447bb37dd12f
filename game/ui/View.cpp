/*
 * Stores no open flag of its own: the base methods read the content's active flag afresh each
 * time. Listeners run after the switch, so they already see the new state.
 */
#include "game/ui/View.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game::ui {

bool View::IsOpened() const {
    const engine::Object* c = Content();
    return c && c->ActiveSelf();
}

void View::OnCreate() {
    if (IsResetPosition)
        if (auto* rect = GetObject().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({0.0f, 0.0f});
    if (engine::Object* c = Content()) c->SetActive(IsOpenStart);
}

void View::Open() {
    engine::Object* c = Content();
    if (!c || c->ActiveSelf()) return;  // a screen without content has nothing to open
    c->SetActive(true);
    OnOpened.Invoke();
}

void View::Close() {
    if (!IsOpened()) return;
    // Content is used unchecked because IsOpened is false without it; an override of IsOpened has
    // to keep that promise.
    Content()->SetActive(false);
    OnClosed.Invoke();
}

void View::OnReset() {
    engine::Transform& t = GetTransform();
    // A view without children gets no content, and then Open does nothing.
    content = t.ChildCount() > 0 ? &t.GetChild(0)->GetObject() : nullptr;
}

void View::Describe(engine::data::Fields<View>& f) {
    f("content", &View::content)("IsOpenStart", &View::IsOpenStart, false)("IsResetPosition", &View::IsResetPosition, true)(
        "OnOpened", &View::OnOpened)("OnClosed", &View::OnClosed);
    f.Method("Open", &View::Open).Method("Close", &View::Close);
}

}  // namespace game::ui
