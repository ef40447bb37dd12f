#include "game/flow/LevelInstaller.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "game/flow/LevelManager.h"

namespace game::flow {

void LevelInstaller::OnInstall() {
    LevelInfo& level = LevelManager::CurrentLevel();
    if (!level.LevelTemplate) {
        engine::Log().error("Level {} has no template", level.Number);
    } else {
        level.LevelTemplate->Instantiate(GetWorld());
        // Enemies walk the level's own mesh, built from its static geometry.
        if (engine::nav::NavMesh* nav = engine::nav::NavMesh::Find(GetWorld())) {
            const engine::nav::NavStatus status = nav->Build();
            if (!status.ok) engine::Log().error("Level {}: no navigation mesh: {}", level.Number, status.message);
        }
    }
    if (engine::audio::AudioSource* source = audioSource.Get()) {
        source->SetClip(level.Music);
        source->Play();
    }
}

}  // namespace game::flow
