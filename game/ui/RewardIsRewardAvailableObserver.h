#pragma once
// Keeps a button that starts a rewarded video interactable only while a video is ready.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Button.h"

namespace game::ui {

class RewardIsRewardAvailableObserver final : public engine::Component {
public:
    engine::Ref<engine::ui::Button> button;

    void OnUpdate() override;
    void OnReset() { button = GetObject().GetComponent<engine::ui::Button>(); }

    static void Describe(engine::data::Fields<RewardIsRewardAvailableObserver>& f) {
        f("button", &RewardIsRewardAvailableObserver::button);
    }
};

}  // namespace game::ui
