#pragma once
// Stands in for the start screen until the screens exist: a button calls Run, which starts the
// game, and the object hides itself when the game runs.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"

namespace game::ui {

class TapToStart final : public engine::Component {
public:
    void Run();
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<TapToStart>& f) { f.Method("Run", &TapToStart::Run); }

private:
    void Hide();
};

}  // namespace game::ui
