#pragma once
// A burst of bullets: it may start on the same terms as a blow (cooldown over, clear sight within
// Distance). After preAttackDelay it plays its attack attackCount times on layer 1, each time
// waiting for the clip's end (OnFinish); at every shot moment (OnDamage) shootCount pooled
// bullets leave from muzzles picked at random, aimed at the player's centre (or straight ahead)
// and spread by up to spreadRadius units at a hundred. The burst's bullets spare the enemy that
// fired them. The enemy walks and turns toward the player throughout.
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "game/ai/AIAction.h"
#include "game/combat/DamageInfo.h"
#include "game/core/Pool.h"
#include "game/player/Bullet.h"

#include <string>
#include <vector>

namespace game::ai {

class BulletAttackAIAction : public AIAction {
public:
    int attackCount = 0;
    int shootCount = 1;
    float preAttackDelay = 0.3f;
    float spreadRadius = 0.0f;
    float Distance = 0.0f;
    std::string AnimationKey;
    combat::DamageInfo DamageInfo;
    bool directionOnTarget = true;
    std::vector<engine::Ref<engine::Object>> bulletEnds;
    engine::data::TemplateRef bulletTemplate;

    bool CanRun() const override;
    void UpdateAction(float dt) override { ChaseTarget(dt); }
    void OnRun() override;
    void OnFinish() override { isAttacked = false; }
    void OnDamage();

    // The unit direction of one bullet: base turned by a random spread (zero for a zero base).
    glm::vec3 SpreadDirection(const glm::vec3& base);
    void SetRandom(engine::Random& random) { _random = &random; }
    core::Pool<player::Bullet>* GetPool() const { return _pool; }

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::data::Fields<BulletAttackAIAction>& f);

private:
    engine::Routine Attack();
    void DamageEvent() {
        if (OwnsEvent()) OnDamage();
    }

    bool isAttacked = false;
    core::Pool<player::Bullet>* _pool = nullptr;
    engine::Random* _random = &engine::Random::Global();
};

}  // namespace game::ai
