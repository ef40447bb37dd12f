/*
 * Instantiates the current level's template, gives the world's navigation mesh its data and starts
 * the level music. A missing template or a failed mesh is logged and does not stop the music, but
 * CurrentLevel throws when there is no current level.
 */
#include "game/flow/LevelInstaller.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "game/flow/LevelManager.h"

#include <chrono>
#include <filesystem>

namespace game::flow {

void LevelInstaller::OnInstall() {
    LevelInfo& level = LevelManager::CurrentLevel();
    if (!level.LevelTemplate) {
        engine::Log().error("Level {} has no template", level.Number);
    } else {
        // This has to come before the mesh step, which checks or builds the mesh against the
        // geometry made here.
        level.LevelTemplate->Instantiate(GetWorld());
        // Enemies walk the level's own mesh: the one baked beside its template when it was baked
        // from this very geometry, else built from its static geometry now.
        if (engine::nav::NavMesh* nav = engine::nav::NavMesh::Find(GetWorld())) {
            const auto began = std::chrono::steady_clock::now();
            std::filesystem::path baked;
            // With no baked folder the path stays empty, so no file is named to BuildOrLoad.
            if (!nav->BakedFolder().empty()) baked = nav->BakedFolder() / LevelInfo::NavMeshPath(level.LevelTemplate->Path());
            engine::nav::NavMesh::Origin origin;
            const engine::nav::NavStatus status = nav->BuildOrLoad(baked, &origin);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            // A refused file is only a warning, as the mesh is then built; whether that worked is
            // told by status below.
            if (!origin.refused.empty())
                engine::Log().warn("Level {}: baked navigation mesh refused: {}; building it instead", level.Number, origin.refused);
            if (!status.ok)
                engine::Log().error("Level {}: no navigation mesh: {}", level.Number, status.message);
            else if (origin.baked)
                engine::Log().info("Level {}: navigation mesh loaded from {} in {:.1f} ms", level.Number, baked.string(), ms);
            else
                engine::Log().info("Level {}: navigation mesh built in {:.1f} ms", level.Number, ms);
        }
    }
    if (engine::audio::AudioSource* source = audioSource.Get()) {
        source->SetClip(level.Music);
        source->Play();
    }
}

}  // namespace game::flow
