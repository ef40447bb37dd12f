#pragma once
// Kicks with the Foot while the kick action reads true; the Foot itself refuses a kick while one
// plays, so holding the action kicks again as soon as the last kick is over.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/input/InputSource.h"
#include "game/player/Foot.h"

#include <string>

namespace game::player {

class FootControl final : public engine::Component {
public:
    engine::Ref<player::Foot> Foot;
    std::string KickKey = "Kick";
    // A component implementing the input source (held weakly) or, when that is absent, a plain
    // source the caller keeps alive.
    engine::Ref<engine::Component> InputHandler;
    const engine::input::InputSource* input = nullptr;

    const engine::input::InputSource* Source() const;
    void OnUpdate() override;

    static void Describe(engine::data::Fields<FootControl>& f) {
        f("Foot", &FootControl::Foot)("KickKey", &FootControl::KickKey, std::string("Kick"))("InputHandler", &FootControl::InputHandler);
    }
};

}  // namespace game::player
