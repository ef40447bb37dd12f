#pragma once
// The start screen of a level: the game waits frozen until its run button starts it, and the
// screen closes when the game runs.
#include "engine/data/Fields.h"
#include "game/ui/View.h"

namespace game::ui {

class StartView final : public View {
public:
    void OnCreate() override;
    void OnClick_Run();
    void OnDestroy() override;

    static void Describe(engine::data::Fields<StartView>& f);

private:
    void CloseOnRun() { Close(); }
    bool _subscribed = false;
};

}  // namespace game::ui
