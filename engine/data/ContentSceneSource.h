#pragma once
// Scenes made from content/scenes/<name>.json: Prepare parses and checks the file into a
// blueprint (through the Assets cache, so a scene is parsed once), Build creates its root objects
// at their authored poses. InstallContentScenes makes a world's scene manager build every scene
// of the build list that has such a file; scenes registered in code still take precedence.
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"

#include <memory>
#include <string>

namespace engine::data {

class ContentSceneSource final : public SceneSource {
public:
    ContentSceneSource(std::shared_ptr<Assets> assets, std::string name) : _assets(std::move(assets)), _name(std::move(name)) {}

    void Prepare() override;
    void Build(World& world) override;

private:
    std::shared_ptr<Assets> _assets;
    std::string _name;
    std::shared_ptr<const Blueprint> _blueprint;
};

// Sets the resolver of scenes (it keeps assets alive). Names without a scene file resolve to
// nothing, so the manager reports them as it does any unknown scene.
void InstallContentScenes(SceneManager& scenes, std::shared_ptr<Assets> assets);

}  // namespace engine::data
