#include "game/services/ContentTypes.h"

#include "game/services/AdBootstrap.h"
#include "game/services/ServicesBootstrap.h"

namespace game::services {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<AdBootstrap>("AdBootstrap");
    r.Register<ServicesBootstrap>("ServicesBootstrap");
}

}  // namespace game::services
