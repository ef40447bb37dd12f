/*
 * Creates a pool of fifty bullets in OnStart and keeps its pointer.
 */
#include "game/player/BulletSpawner.h"

#include "game/core/PoolStorage.h"

namespace game::player {

void BulletSpawner::OnStart() { _pool = core::PoolStorage::CreatePool<Bullet>(50, bulletTemplate, false); }

}  // namespace game::player
