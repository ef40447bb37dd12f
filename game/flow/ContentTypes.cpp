/*
 * Binds the level-flow classes to the type names under which content refers to them, so a changed
 * string no longer matches content that uses the old one.
 */
#include "game/flow/ContentTypes.h"

#include "game/flow/DecalSelector.h"
#include "game/flow/GameInstaller.h"
#include "game/flow/LevelInstaller.h"
#include "game/flow/LevelMap.h"
#include "game/flow/LevelStorage.h"
#include "game/flow/LootSpawner.h"
#include "game/flow/RandomSpawner.h"
#include "game/flow/Room.h"
#include "game/flow/Rotator.h"
#include "game/flow/TemplateSelector.h"

namespace game::flow {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    // LevelInfo has no component base and lives by value in LevelStorage's list, hence a record
    // and not a Register call.
    r.RegisterRecord<LevelInfo>("LevelInfo");
    r.Register<LevelStorage>("LevelStorage");
    r.Register<LevelInstaller>("LevelInstaller");
    r.Register<GameInstaller>("GameInstaller");
    r.Register<Room>("Room");
    r.Register<LootSpawner>("LootSpawner");
    r.Register<RandomSpawner>("RandomSpawner");
    r.Register<DecalSelector>("DecalSelector");
    r.Register<Rotator>("Rotator");
    r.Register<LevelMap>("LevelMap");
    r.Register<TemplateSelector>("TemplateSelector");
}

}  // namespace game::flow
