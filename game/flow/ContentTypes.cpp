#include "game/flow/ContentTypes.h"

#include "game/flow/GameInstaller.h"
#include "game/flow/LevelInstaller.h"
#include "game/flow/LevelStorage.h"

namespace game::flow {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.RegisterRecord<LevelInfo>("LevelInfo");
    r.Register<LevelStorage>("LevelStorage");
    r.Register<LevelInstaller>("LevelInstaller");
    r.Register<GameInstaller>("GameInstaller");
}

}  // namespace game::flow
