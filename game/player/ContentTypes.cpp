/*
 * Enters the player's component classes in the type registry, each under a string name. The work
 * is one flat run of calls that keeps no state here; the headers above are needed because each
 * call names its class as a template argument.
 */
#include "game/player/ContentTypes.h"

#include "game/player/Bullet.h"
#include "game/player/BulletSpawner.h"
#include "game/player/CameraControl.h"
#include "game/player/Dropped.h"
#include "game/player/FinishReceiver.h"
#include "game/player/Hand.h"
#include "game/player/HandedLayout.h"
#include "game/player/InputArea.h"
#include "game/player/InputAxes.h"
#include "game/player/Foot.h"
#include "game/player/FootAnimator.h"
#include "game/player/FootControl.h"
#include "game/player/FootStand.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerInstaller.h"
#include "game/player/StartPoint.h"
#include "game/player/UIInputHandler.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponCollectable.h"
#include "game/player/WeaponReceiver.h"

namespace game::player {

// The names are plain strings, separate from the class names: renaming a class leaves its
// registered name as it was, while editing a string changes what the registry knows it by. A new
// component needs its include and its own line here. FinishReceiver has an entry, but its base
// TriggerReceiver has none.
void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<Player>("Player");
    r.Register<FinishReceiver>("FinishReceiver");
    r.Register<StartPoint>("StartPoint");
    r.Register<PlayerInstaller>("PlayerInstaller");
    r.Register<Hand>("Hand");
    r.Register<Weapon>("Weapon");
    r.Register<WeaponCollectable>("WeaponCollectable");
    r.Register<WeaponReceiver>("WeaponReceiver");
    r.Register<Dropped>("Dropped");
    r.Register<FootAnimator>("FootAnimator");
    r.Register<Foot>("Foot");
    r.Register<FootControl>("FootControl");
    r.Register<FootStand>("FootStand");
    r.Register<Bullet>("Bullet");
    r.Register<BulletSpawner>("BulletSpawner");
    r.Register<UIInputHandler>("UIInputHandler");
    r.Register<InputAxes>("InputAxes");
    r.Register<InputArea>("InputArea");
    r.Register<CameraControl>("CameraControl");
    r.Register<PlayerInput>("PlayerInput");
    r.Register<HandedLayout>("HandedLayout");
}

}  // namespace game::player
