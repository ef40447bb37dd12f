#pragma once
// Makes sure the pool of a bullet template exists from the start of the level, so the first shot
// of the level finds its bullets made. It takes no bullets itself.
#include "engine/data/Fields.h"
#include "game/core/Pool.h"
#include "game/player/Bullet.h"

namespace game::player {

class BulletSpawner : public engine::Component {
public:
    engine::data::TemplateRef bulletTemplate;

    void OnStart() override;
    core::Pool<Bullet>* GetPool() const { return _pool; }

    static void Describe(engine::data::Fields<BulletSpawner>& f) { f("bulletTemplate", &BulletSpawner::bulletTemplate); }

private:
    core::Pool<Bullet>* _pool = nullptr;
};

}  // namespace game::player
