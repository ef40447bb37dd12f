/*
 * Samples a running level from outside, one Observe call at a time, and sums it up as one line of
 * JSON. The finish arrives between samples through a subscription that only notes it and its
 * stars; the next Observe turns that into the result. Once a result is set, later Observe calls
 * return at once, which freezes clock, health, shots and kicks. Kills are counted when Json is
 * called, from the foes listed at the first sample with a player.
 */
#include "game/player/PlayReport.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"

#include <fmt/format.h>

namespace game::player {

PlayReport::PlayReport(int level, std::uint64_t seed, float limit) : _level(level), _seed(seed), _limit(limit) {
    _finish = engine::Subscription::Make<&PlayReport::OnFinish>(flow::GameManager::OnFinish(), this);
}

void PlayReport::OnFinish() {
    _finished = true;
    _stars = flow::GameManager::GetFinishData().stars;
}

void PlayReport::Observe(engine::World& world) {
    if (Over()) return;
    Player* player = flow::GameManager::Player.Get();
    // Without a player or during a pause nothing is sampled, unless the finish has come: then the
    // call goes on so the result is still set.
    if (!player || flow::GameManager::IsPause()) {
        if (!_finished) return;
    }
    if (!_began && player) {
        _began = true;
        std::vector<combat::Entity*> entities;
        world.FindObjectsOfType(entities);
        for (combat::Entity* e : entities)
            if (!dynamic_cast<Player*>(e)) _foes.emplace_back(e);
        _foot = world.FindObjectOfType<Foot>();
        // A level with a GameTime of 60 gives a limit of 180. With no current level the limit
        // stays 0 and the play never times out.
        if (_limit <= 0.0f && flow::LevelManager::HasCurrentLevel()) _limit = 3.0f * flow::LevelManager::CurrentLevel().GameTime;
    }
    _time = flow::GameManager::GameTime();
    if (player) _health = player->Health();

    if (const Foot* foot = _foot.Get()) {
        const FootAnimator* animator = foot->Animator.Get();
        const bool kicking = animator && animator->IsAnimating();
        // Counts the change from not kicking to kicking, so a kick lasting many samples adds one.
        if (kicking && !_kicking) ++_kicks;
        _kicking = kicking;
    }
    const Hand* hand = player ? player->GetObject().GetComponent<Hand>() : nullptr;
    Weapon* weapon = nullptr;
    if (hand && hand->CurrentItem()) weapon = hand->CurrentItem()->GetComponent<Weapon>();
    // A changed weapon only sets a new ammo baseline; the difference between two guns' ammo is not
    // counted as shots.
    if (weapon != _weapon.Get()) {
        _weapon = weapon;
        _ammo = weapon ? weapon->ammo : 0;
    } else if (weapon && weapon->ammo < _ammo) {
        // Ammo falling from 10 to 8 with a shootCount of 6 adds 12.
        _shots += (_ammo - weapon->ammo) * weapon->shootCount;  // every round is shootCount bullets
        _ammo = weapon->ammo;
    }

    // The order decides ties: a finish wins over a death seen in the same sample, and a death over
    // the time limit.
    if (_finished)
        _result = Result::Finished;
    else if (player && player->Health() <= 0.0f)
        _result = Result::Died;
    else if (_limit > 0.0f && _time >= _limit)
        _result = Result::Timeout;
}

std::string PlayReport::Json(bool saved) const {
    int kills = 0;
    // An empty handle counts as a kill, since a foe may be destroyed before the report is written.
    for (const auto& foe : _foes)
        if (!foe || foe->Health() <= 0.0f) ++kills;
    const char* result = _result == Result::Finished ? "finished" : _result == Result::Died ? "died" : "timeout";
    return fmt::format(R"({{"level": {}, "seed": {}, "result": "{}", "time": {:.2f}, "stars": {}, "kills": {}, "health": {}, "shots": {}, "kicks": {}, "saved": {}}})",
                       _level, _seed, result, _time, _stars, kills, _health, _shots, _kicks, saved);
}

}  // namespace game::player
