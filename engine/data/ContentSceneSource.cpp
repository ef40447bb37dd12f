/*
 * Builds scenes from blueprints fetched by name through the shared assets, which each scene source
 * and the resolver keep alive.
 */
#include "engine/data/ContentSceneSource.h"

namespace engine::data {

void ContentSceneSource::Prepare() { _blueprint = _assets->LoadScene(_name); }

void ContentSceneSource::Build(World& world) {
    // Covers a Build without an earlier Prepare; otherwise the blueprint already held is reused.
    if (!_blueprint) Prepare();
    _blueprint->Instantiate(world, Blueprint::Placement{});
}

void InstallContentScenes(SceneManager& scenes, std::shared_ptr<Assets> assets) {
    scenes.SetResolver([assets = std::move(assets)](const std::string& name) -> std::unique_ptr<SceneSource> {
        if (!assets->HasScene(name)) return nullptr;
        return std::make_unique<ContentSceneSource>(assets, name);
    });
}

}  // namespace engine::data
