#pragma once
// One location tab of the level select: location `index` shows the levels at list positions
// 30 × index to 30 × index + 29. `outline` is shown while the location is selected.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

#include <cstdint>

namespace game::ui {

class LevelView;

class LevelLocationButton final : public ActionButton {
public:
    std::int32_t index = 0;
    engine::Ref<engine::Object> outline;
    engine::Ref<LevelView> levelView;

    void Action() override;
    void Select();
    void Unselect();

    static void Describe(engine::data::Fields<LevelLocationButton>& f);
};

}  // namespace game::ui
