/*
 * Registers the foot record and its catalogue step under the type names content uses.
 */
#include "game/feet/ContentTypes.h"

#include "game/feet/FootData.h"
#include "game/feet/FootStorage.h"

namespace game::feet {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.RegisterRecord<FootData>("FootData");
    r.Register<FootStorage>("FootStorage");
}

}  // namespace game::feet
