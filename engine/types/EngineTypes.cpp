/*
 * Fills one registry by passing it to each module's registration function in turn; a new module
 * with content types needs its call added here.
 */
#include "engine/types/EngineTypes.h"

#include "engine/anim/ContentTypes.h"
#include "engine/audio/ContentTypes.h"
#include "engine/physics/ContentTypes.h"
#include "engine/render/ContentTypes.h"
#include "engine/ui/ContentTypes.h"

namespace engine {

void RegisterEngineTypes(data::TypeRegistry& registry) {
    ui::RegisterUiTypes(registry);
    audio::RegisterAudioTypes(registry);
    physics::RegisterPhysicsTypes(registry);
    anim::RegisterContentTypes(registry);
    render::RegisterRenderTypes(registry);
}

}  // namespace engine
