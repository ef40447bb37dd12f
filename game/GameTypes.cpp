#include "game/GameTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/combat/DamageInvulnerabilityStatusEffect.h"
#include "game/combat/Entity.h"
#include "game/combat/InvulnerabilityStatusEffect.h"
#include "game/combat/StatusEffectControl.h"
#include "game/core/Bootstraper.h"
#include "game/core/Initializer.h"
#include "game/core/Loader.h"
#include "game/flow/GameInstaller.h"
#include "game/flow/LevelInstaller.h"
#include "game/flow/LevelStorage.h"
#include "game/player/FinishReceiver.h"
#include "game/player/Player.h"
#include "game/player/PlayerInstaller.h"
#include "game/player/StartPoint.h"
#include "game/services/AdBootstrap.h"
#include "game/services/ServicesBootstrap.h"

namespace game {

void RegisterGameTypes(engine::data::TypeRegistry& r) {
    r.Register<core::Bootstraper>("Bootstraper");
    r.Register<core::Initializer>("Initializer");
    r.Register<core::Loader>("Loader");

    r.RegisterRecord<flow::LevelInfo>("LevelInfo");
    r.Register<flow::LevelStorage>("LevelStorage");
    r.Register<flow::LevelInstaller>("LevelInstaller");
    r.Register<flow::GameInstaller>("GameInstaller");

    r.Register<combat::Entity>("Entity");
    r.Register<combat::StatusEffectControl>("StatusEffectControl");
    r.Register<combat::InvulnerabilityStatusEffect>("InvulnerabilityStatusEffect");
    r.Register<combat::DamageInvulnerabilityStatusEffect>("DamageInvulnerabilityStatusEffect");

    r.Register<player::Player>("Player");
    r.Register<player::FinishReceiver>("FinishReceiver");
    r.Register<player::StartPoint>("StartPoint");
    r.Register<player::PlayerInstaller>("PlayerInstaller");

    r.Register<services::AdBootstrap>("AdBootstrap");
    r.Register<services::ServicesBootstrap>("ServicesBootstrap");
}

}  // namespace game
