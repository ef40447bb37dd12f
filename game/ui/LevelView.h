#pragma once
// The level select: the level list in locations of 30, one LevelLocationButton per location, the
// chosen location's levels as LevelItem tiles under `parent`. The first location is chosen
// before the first frame, even while the screen is closed, so it is ready when opened.
//
// A page holds the levels at positions 30k .. 30k + 29 that the list has: a shorter list ends the
// page early (no tile for a missing level), and with no location buttons there is no page.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LevelLocationButton.h"
#include "game/ui/View.h"

#include <vector>

namespace game::ui {

class LevelView final : public View {
public:
    static constexpr int kPageSize = 30;

    engine::data::TemplateRef levelItemTemplate;
    engine::Ref<engine::ui::RectTransform> parent;
    std::vector<engine::Ref<LevelLocationButton>> locationButtons;

    void OnStart() override;
    void OnClick_LocationButton(LevelLocationButton* levelLocationButton);
    void RefreshView();
    LevelLocationButton* CurrentLocationButton() const { return _currentLocationButton.Get(); }

    static void Describe(engine::data::Fields<LevelView>& f);

private:
    engine::Ref<LevelLocationButton> _currentLocationButton;
};

}  // namespace game::ui
