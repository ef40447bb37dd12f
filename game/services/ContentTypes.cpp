#include "game/services/ContentTypes.h"

#include "game/core/Bootstraper.h"
#include "game/services/AdBootstrap.h"
#include "game/services/AdInstaller.h"
#include "game/services/EventManager.h"
#include "game/services/ServicesBootstrap.h"

namespace game::services {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    core::Bootstraper::SetEventManagerInit(&EventManager::Init);
    r.Register<AdBootstrap>("AdBootstrap");
    r.Register<AdInstaller>("AdInstaller");
    r.Register<ServicesBootstrap>("ServicesBootstrap");
}

}  // namespace game::services
