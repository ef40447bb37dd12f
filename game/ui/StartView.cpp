/*
 * The run button only asks the game to run; closing hangs on the run event, so a run started
 * elsewhere closes the screen too.
 */
#include "game/ui/StartView.h"

#include "game/flow/GameManager.h"

namespace game::ui {

void StartView::OnCreate() {
    View::OnCreate();
    flow::GameManager::OnRun().Add<&StartView::CloseOnRun>(this);
    _subscribed = true;
}

void StartView::OnClick_Run() { flow::GameManager::Run(); }

void StartView::OnDestroy() {
    // Removes only a subscription that OnCreate has made.
    if (_subscribed) flow::GameManager::OnRun().Remove<&StartView::CloseOnRun>(this);
}

void StartView::Describe(engine::data::Fields<StartView>& f) {
    f.Base<View>();
    f.Method("OnClick_Run", &StartView::OnClick_Run);
}

}  // namespace game::ui
