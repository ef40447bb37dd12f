#pragma once
// The coin balance as a plain decimal label, on any screen; it changes in the frame the balance does.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Text.h"

namespace game::ui {

class BalanceText final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> targetText;

    void OnCreate() override;
    void RefreshView();
    void OnDestroy() override { _coins.Reset(); }
    void OnReset() { targetText = GetObject().GetComponent<engine::ui::Text>(); }

    static void Describe(engine::data::Fields<BalanceText>& f) { f("targetText", &BalanceText::targetText); }

private:
    engine::Subscription _coins;
};

}  // namespace game::ui
