#pragma once
// BotInput: a player made of code, for playing levels unattended (footfall --bot). It steers
// through the same named actions a person's controls answer and taps the screen where a person
// would; it never moves the body or calls the game. Decide runs once before each frame: it
// looks at the world (the navigation path to the finish, the enemies it can see, doors in its
// way, guns lying near) and sets this frame's actions:
//   before the run   taps the start screen's run button
//   a foe in sight   turns to it; with a gun it stands and lets the gun fire, bare-footed it
//                    closes in and kicks
//   a door ahead     turns to it, steps up and kicks until the way is clear
//   otherwise        walks the path to the nearest gun when its hands are empty, else to the
//                    finish; when it makes no headway it sidesteps and kicks
// Everything it does follows from the world's state, so a seeded headless run plays the same
// way every time.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/input/InjectedEventSource.h"
#include "engine/nav/NavMeshPath.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/player/ActionFrame.h"
#include "game/player/WeaponCollectable.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class World;
}

namespace game::player {

class BotInput final : public ActionFrameInput {
public:
    explicit BotInput(engine::input::InjectedEventSource& screen);
    BotInput(const BotInput&) = delete;
    BotInput& operator=(const BotInput&) = delete;

    void Decide(engine::World& world);

    // Whether the run has begun (the run button worked).
    bool Running() const { return _running; }

private:
    void OnRun() { _running = true; }
    void TapRunButton(engine::World& world);
    void Gather(engine::World& world);
    combat::Entity* FoeInSight(const glm::vec3& eye, float range) const;
    const WeaponCollectable* NearestPickup(const glm::vec3& at) const;
    combat::Door* DoorAhead(const glm::vec3& at, const glm::vec3& heading) const;
    bool WalkTo(engine::World& world, const glm::vec3& at, const glm::vec3& goal);
    void Face(const glm::vec3& forward, const glm::vec3& direction);
    void Approach(const glm::vec3& forward, const glm::vec3& at, const glm::vec3& target, float stopAt);
    void PressKick();

    engine::input::InjectedEventSource& _screen;
    engine::Subscription _run;
    bool _running = false;
    bool _gathered = false;
    int _frame = 0;
    int _tapFrame = -1000;
    glm::vec2 _tapAt{0.0f};
    bool _tapHeld = false;
    int _lastKick = -1000;
    std::vector<combat::Entity*> _scratchEntities;
    std::vector<engine::Ref<combat::Entity>> _foes;
    std::vector<engine::Ref<combat::Door>> _doors;
    std::vector<engine::Ref<WeaponCollectable>> _pickups;
    glm::vec3 _finish{0.0f};
    engine::nav::NavMeshPath _path;
    glm::vec3 _pathGoal{1e9f};
    int _pathFrame = -1000;
    glm::vec3 _headwayFrom{0.0f};
    int _headwayFrame = 0;
    int _stuckUntil = -1;
    float _side = 1.0f;
    bool _wantedToWalk = false;
};

}  // namespace game::player
