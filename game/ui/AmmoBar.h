#pragma once
// The ammunition row: one item per cartridge left in the gun the hand holds, bobbing out of step
// (even items ahead, odd ones behind by their share of the row) on scaled time. Curves here hold
// their end values outside their keys, so the row repeats its curve over the curve's key span.
//
// The row follows the hand's OnChangeCurrentItem: a new gun rebinds it and shows its count at
// once; an item without a Weapon leaves the row bound to the gun before; a gun that has thrown
// itself away reads as absent and the row shows nothing. Left unset, `hand` is the one on the
// scene's player (GameManager::Player), since the HUD and the player come from separate templates.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/AnimationCurve.h"
#include "engine/data/Fields.h"
#include "game/player/Hand.h"
#include "game/player/Weapon.h"
#include "game/ui/AmmoItem.h"

#include <vector>

namespace game::ui {

class AmmoBar final : public engine::Component {
public:
    engine::Ref<player::Hand> hand;
    std::vector<engine::Ref<AmmoItem>> ammos;
    float speed = 1.0f;
    float offsetY = 5.0f;
    float animationTime = 1.0f;  // authored, not read
    engine::data::AnimationCurve animationCurve;

    void OnCreate() override;
    void RefreshBinding();
    void RefreshView();
    void Refresh(int count);
    void OnUpdate() override;
    void OnDestroy() override;

    player::Weapon* BoundWeapon() const { return _weapon.Get(); }

    static void Describe(engine::data::Fields<AmmoBar>& f) {
        f("hand", &AmmoBar::hand)("ammos", &AmmoBar::ammos)("speed", &AmmoBar::speed, 1.0f)("offsetY", &AmmoBar::offsetY, 5.0f)(
            "animationTime", &AmmoBar::animationTime, 1.0f)("animationCurve", &AmmoBar::animationCurve);
    }

private:
    float Loop(float phase) const;
    engine::Ref<player::Weapon> _weapon;
    float time = 0.0f;
    bool _handSubscribed = false;
};

}  // namespace game::ui
