/*
 * Builds one page of level tiles for the chosen location. OnStart and the tabs both go through
 * OnClick_LocationButton, which records the choice, updates the outlines and calls RefreshView.
 * RefreshView works only from the recorded button, so the choice has to be stored before it runs.
 */
#include "game/ui/LevelView.h"

#include "engine/core/Log.h"
#include "game/flow/LevelManager.h"
#include "game/core/Extensions.h"
#include "game/ui/LevelItem.h"

namespace game::ui {

void LevelView::OnStart() {
    if (locationButtons.empty()) return;
    OnClick_LocationButton(locationButtons.front().Get());
}

void LevelView::OnClick_LocationButton(LevelLocationButton* levelLocationButton) {
    // Choosing the current location again does nothing, so its tiles are not rebuilt; an empty
    // first entry in the list also ends here.
    if (!levelLocationButton || _currentLocationButton.Get() == levelLocationButton) return;
    _currentLocationButton = levelLocationButton;
    for (const engine::Ref<LevelLocationButton>& b : locationButtons) {
        if (LevelLocationButton* button = b.Get()) {
            if (button == levelLocationButton)
                button->Select();
            else
                button->Unselect();
        }
    }
    RefreshView();
}

void LevelView::RefreshView() {
    engine::ui::RectTransform* container = parent.Get();
    LevelLocationButton* location = _currentLocationButton.Get();
    if (!container || !location) return;
    // Clearing comes before the checks below, so a missing template or a negative index does not
    // leave the previous location's levels on show.
    core::TransformExtensions::Clear(container->GetTransform());
    if (!levelItemTemplate) {
        engine::Log().error("LevelView '{}': no level tile template", GetObject().Name());
        return;
    }
    if (location->index < 0) return;  // no such location
    std::vector<flow::LevelInfo>& levels = flow::LevelManager::Levels();
    // With 65 levels, index 2 gives first = 60 and tiles for 60 to 64; index 3 starts at 90 and
    // makes none.
    const std::size_t first = static_cast<std::size_t>(location->index) * kPageSize;
    for (std::size_t i = first; i < first + kPageSize && i < levels.size(); ++i) {
        engine::Object* tile = levelItemTemplate->Instantiate(GetWorld(), &container->GetTransform());
        if (LevelItem* item = tile ? tile->GetComponent<LevelItem>() : nullptr)
            item->Init(levels[i]);
        else
            engine::Log().error("LevelView '{}': the tile template {} has no LevelItem", GetObject().Name(), levelItemTemplate->Path());
    }
}

void LevelView::Describe(engine::data::Fields<LevelView>& f) {
    f.Base<View>();
    f("levelItemTemplate", &LevelView::levelItemTemplate)("parent", &LevelView::parent)("locationButtons", &LevelView::locationButtons);
}

}  // namespace game::ui
