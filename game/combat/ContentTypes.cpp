/*
 * Ties each combat component type to the name the type registry files it under; a renamed string
 * no longer matches content that uses the old one, and a new component needs its own line here.
 */
#include "game/combat/ContentTypes.h"

#include "game/combat/BrokenObject.h"
#include "game/combat/DamageInvulnerabilityStatusEffect.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/combat/InvulnerabilityStatusEffect.h"
#include "game/combat/StatusEffectControl.h"

namespace game::combat {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<Entity>("Entity");
    r.Register<StatusEffectControl>("StatusEffectControl");
    r.Register<InvulnerabilityStatusEffect>("InvulnerabilityStatusEffect");
    r.Register<DamageInvulnerabilityStatusEffect>("DamageInvulnerabilityStatusEffect");
    r.Register<Door>("Door");
    r.Register<BrokenObject>("BrokenObject");
}

}  // namespace game::combat
