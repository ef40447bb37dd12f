/*
 * Polls the kick action on every update. An InputHandler that is set but implements no InputSource
 * also falls back to input; with neither, nothing happens.
 */
#include "game/player/FootControl.h"

namespace game::player {

const engine::input::InputSource* FootControl::Source() const {
    if (engine::Component* c = InputHandler.Get())
        if (const auto* s = dynamic_cast<const engine::input::InputSource*>(c)) return s;
    return input;
}

void FootControl::OnUpdate() {
    const engine::input::InputSource* source = Source();
    if (!source || !source->GetBool(KickKey)) return;
    if (player::Foot* foot = Foot.Get()) foot->Kick();
}

}  // namespace game::player
