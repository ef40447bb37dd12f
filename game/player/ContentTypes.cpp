#include "game/player/ContentTypes.h"

#include "game/player/Bullet.h"
#include "game/player/BulletSpawner.h"
#include "game/player/DesktopInput.h"
#include "game/player/FinishReceiver.h"
#include "game/player/Player.h"
#include "game/player/PlayerInstaller.h"
#include "game/player/StartPoint.h"

namespace game::player {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<Player>("Player");
    r.Register<FinishReceiver>("FinishReceiver");
    r.Register<StartPoint>("StartPoint");
    r.Register<PlayerInstaller>("PlayerInstaller");
    r.Register<DesktopInput>("DesktopInput");
    r.Register<Bullet>("Bullet");
    r.Register<BulletSpawner>("BulletSpawner");
}

}  // namespace game::player
