/*
 * Draws the level record handed over by Init and passes a press on to the level manager. The
 * record is kept by pointer, so a press tests whether the level is open at that moment, not when
 * the tile was drawn.
 */
#include "game/ui/LevelItem.h"

#include "game/flow/LevelManager.h"

#include <string>

namespace game::ui {

void LevelItem::Init(flow::LevelInfo& levelInfo) {
    _levelInfo = &levelInfo;
    RefreshView();
}

void LevelItem::RefreshView() {
    if (!_levelInfo) return;
    if (engine::ui::Text* t = numberText.Get()) t->SetText(std::to_string(_levelInfo->Number));
    const std::int32_t count = _levelInfo->Stars();
    // With a count of 2, the stars at positions 0 and 1 are shown and the one at position 2 is
    // hidden.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::Object* star = stars[i].Get()) star->SetActive(static_cast<std::int32_t>(i) < count);
    if (engine::Object* c = closed.Get()) c->SetActive(!_levelInfo->IsOpened());
}

void LevelItem::OnClick() {
    if (_levelInfo && _levelInfo->IsOpened()) flow::LevelManager::LoadLevel(*_levelInfo);
}

void LevelItem::Describe(engine::data::Fields<LevelItem>& f) {
    f("numberText", &LevelItem::numberText)("stars", &LevelItem::stars)("closed", &LevelItem::closed);
    f.Method("OnClick", &LevelItem::OnClick);
}

}  // namespace game::ui
