#pragma once
// The pause screen: open from a pause to the next resumption (running the game resumes too).
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"
#include "game/ui/View.h"

namespace game::ui {

class PauseView final : public View {
public:
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<PauseView>& f) { f.Base<View>(); }

private:
    engine::Subscription _pause;
    engine::Subscription _unpause;
};

}  // namespace game::ui
