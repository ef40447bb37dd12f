/*
 * Fills one registry by passing it to the registration function of each game namespace below;
 * components of a namespace missing here stay unregistered by this call.
 */
#include "game/GameTypes.h"

#include "game/ai/ContentTypes.h"
#include "game/audio/ContentTypes.h"
#include "game/combat/ContentTypes.h"
#include "game/core/ContentTypes.h"
#include "game/feet/ContentTypes.h"
#include "game/flow/ContentTypes.h"
#include "game/options/ContentTypes.h"
#include "game/player/ContentTypes.h"
#include "game/services/ContentTypes.h"
#include "game/ui/ContentTypes.h"

namespace game {

// GameHost calls this after the engine's types, from a static initializer, against the default
// registry.
void RegisterGameTypes(engine::data::TypeRegistry& registry) {
    core::RegisterContentTypes(registry);
    flow::RegisterContentTypes(registry);
    combat::RegisterContentTypes(registry);
    player::RegisterContentTypes(registry);
    ai::RegisterContentTypes(registry);
    options::RegisterContentTypes(registry);
    feet::RegisterContentTypes(registry);
    audio::RegisterContentTypes(registry);
    services::RegisterContentTypes(registry);
    ui::RegisterContentTypes(registry);
}

}  // namespace game
