/*
 * Registers this module's component types under fixed names. The names are separate strings, so
 * renaming a class does not change them.
 */
#include "game/core/ContentTypes.h"

#include "game/core/Bootstraper.h"
#include "game/core/Initializer.h"
#include "game/core/Loader.h"
#include "game/core/PoolingVisualEffect.h"

namespace game::core {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<Bootstraper>("Bootstraper");
    r.Register<Initializer>("Initializer");
    r.Register<Loader>("Loader");
    r.Register<PoolingVisualEffect>("PoolingVisualEffect");
}

}  // namespace game::core
