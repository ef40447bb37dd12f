#pragma once
// A display stand for one given foot, whatever the current foot is (the feet dev scene, previews):
// its leg model goes on the stand's own rig through FootAnimator, exactly as the first-person leg
// binds the current foot, and the stand kicks every `interval` seconds from `delay` on.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "game/feet/FootData.h"
#include "game/player/FootAnimator.h"

namespace game::player {

class FootStand final : public engine::Component {
public:
    feet::FootRef foot;
    engine::Ref<FootAnimator> Animator;
    float delay = 0.0f;
    float interval = 4.0f;

    void OnStart() override;
    engine::Object* Render() const { return _render.Get(); }

    static void Describe(engine::data::Fields<FootStand>& f) {
        f("foot", &FootStand::foot)("Animator", &FootStand::Animator)("delay", &FootStand::delay)("interval", &FootStand::interval, 4.0f);
        // The kick clip's moments: a stand's kick hits nothing.
        f.Method("OnKickCallback", &FootStand::OnKickCallback).Method("OnFinishCallback", &FootStand::OnFinishCallback);
    }
    void OnKickCallback() {}
    void OnFinishCallback() {}

private:
    engine::Routine KickInTurn();
    engine::Ref<engine::Object> _render;
};

}  // namespace game::player
