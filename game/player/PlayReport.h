#pragma once
// PlayReport: how an unattended play of a level went, watched from outside after every frame:
// the result (the finish reached, the player dead, or the time limit passed), the level clock,
// the stars of the finish, the enemies down, the player's health, the bullets the player's guns
// fired and the kicks the foot made. Json() is the one-line report, with whether the play's
// progress reached the store.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "game/combat/Entity.h"
#include "game/player/Foot.h"
#include "game/player/Weapon.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game::player {

class PlayReport {
public:
    enum class Result { Playing, Finished, Died, Timeout };

    // limit: seconds of level clock before the play counts as timed out (0: three times the
    // level's time limit).
    PlayReport(int level, std::uint64_t seed, float limit);
    PlayReport(const PlayReport&) = delete;
    PlayReport& operator=(const PlayReport&) = delete;

    void Observe(engine::World& world);

    Result GetResult() const { return _result; }
    bool Over() const { return _result != Result::Playing; }
    std::string Json(bool saved = true) const;

private:
    void OnFinish();

    int _level;
    std::uint64_t _seed;
    float _limit;
    engine::Subscription _finish;
    bool _finished = false;
    bool _began = false;
    Result _result = Result::Playing;
    float _time = 0.0f;
    int _stars = 0;
    float _health = 0.0f;
    int _shots = 0;
    int _kicks = 0;
    std::vector<engine::Ref<combat::Entity>> _foes;
    engine::Ref<Foot> _foot;
    bool _kicking = false;
    engine::Ref<Weapon> _weapon;
    int _ammo = 0;
};

}  // namespace game::player
