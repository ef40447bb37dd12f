#pragma once
// The hit marker: shown for `timer` seconds of scaled time, with `hitSound`, whenever a hit dealt
// by the scene's player reaches a damage receiver; a new hit restarts the full time.
#include "engine/audio/ClipCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "game/combat/DamageInfo.h"

namespace game::ui {

class HitBar final : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float timer = 0.2f;
    engine::audio::ClipRef hitSound;

    void OnCreate() override;
    void OnDamage(const combat::DamageInfo& damageInfo);
    void OnDestroy() override { _damage.Reset(); }

    static void Describe(engine::data::Fields<HitBar>& f) {
        f("target", &HitBar::target)("timer", &HitBar::timer, 0.2f)("hitSound", &HitBar::hitSound);
    }

private:
    engine::Routine Hit();
    engine::Subscription _damage;
};

}  // namespace game::ui
