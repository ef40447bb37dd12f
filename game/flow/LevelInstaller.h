#pragma once
// Builds the current level from its template and plays its music on the scene's music source.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/core/Installer.h"

namespace game::flow {

class LevelInstaller final : public core::Installer {
public:
    engine::Ref<engine::audio::AudioSource> audioSource;

    void OnInstall() override;

    static void Describe(engine::data::Fields<LevelInstaller>& f) { f("audioSource", &LevelInstaller::audioSource); }
};

}  // namespace game::flow
