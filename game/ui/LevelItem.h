#pragma once
// One tile of the level select: the level's number, its stars and a closed marker. It shows the
// level as it was when the tile was made (a page is rebuilt on every menu load). Pressing an
// open level's tile loads it; a closed level's tile does nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelInfo.h"

#include <vector>

namespace game::ui {

class LevelItem final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> numberText;
    std::vector<engine::Ref<engine::Object>> stars;
    engine::Ref<engine::Object> closed;

    void Init(flow::LevelInfo& levelInfo);
    void RefreshView();
    void OnClick();
    const flow::LevelInfo* Level() const { return _levelInfo; }

    static void Describe(engine::data::Fields<LevelItem>& f);

private:
    // The list's own record; the list lives for the whole process.
    flow::LevelInfo* _levelInfo = nullptr;
};

}  // namespace game::ui
