#pragma once
// Runs the scene's installers once each, in list order, from its creation hook, then raises its
// authored "initialised" event.
#include "engine/core/Ref.h"
#include "engine/data/BoundEvent.h"
#include "engine/data/Fields.h"
#include "game/core/Installer.h"

#include <vector>

namespace game::core {

class Initializer final : public engine::Component {
public:
    std::vector<engine::Ref<Installer>> Installers;
    engine::data::BoundEvent<> OnInitialized;

    void OnCreate() override;

    static void Describe(engine::data::Fields<Initializer>& f) {
        f("Installers", &Initializer::Installers)("OnInitialized", &Initializer::OnInitialized);
    }
};

}  // namespace game::core
