/*
 * Records every listed rectangle's placement at creation and lays the rectangles out again from
 * that record whenever the option changes. Refresh never starts from the current placement, so
 * repeated calls give the same result.
 */
#include "game/player/HandedLayout.h"

#include "game/options/OptionsManager.h"

namespace game::player {

void HandedLayout::OnCreate() {
    _authored.clear();
    for (const auto& r : mirrored) {
        // An empty entry still gets a slot, because Refresh pairs the two lists by index.
        if (r)
            _authored.push_back({r->AnchorMin(), r->AnchorMax(), r->Pivot(), r->AnchoredPosition()});
        else
            _authored.push_back({});
    }
    _changed = engine::Subscription::Make<&HandedLayout::Refresh>(options::OptionsManager::OnChangedLeftHanded(), this);
    Refresh();
}

void HandedLayout::Refresh() {
    const bool left = options::OptionsManager::LeftHanded();
    for (std::size_t i = 0; i < mirrored.size() && i < _authored.size(); ++i) {
        engine::ui::RectTransform* r = mirrored[i].Get();
        if (!r) continue;
        const Placement& p = _authored[i];
        if (!left) {
            r->SetAnchors(p.anchorMin, p.anchorMax);
            r->SetPivot(p.pivot);
            r->SetAnchoredPosition(p.anchoredPosition);
            continue;
        }
        // Mirroring swaps the two edges: horizontal anchors 0.1 and 0.4 become 0.6 and 0.9, so min
        // stays below max.
        r->SetAnchors({1.0f - p.anchorMax.x, p.anchorMin.y}, {1.0f - p.anchorMin.x, p.anchorMax.y});
        r->SetPivot({1.0f - p.pivot.x, p.pivot.y});
        r->SetAnchoredPosition({-p.anchoredPosition.x, p.anchoredPosition.y});
    }
}

void HandedLayout::OnDestroy() { _changed.Reset(); }

}  // namespace game::player
