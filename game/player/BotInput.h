#pragma once
// BotInput: a player made of code, for playing levels unattended (footfall --bot). It steers
// through the same named actions a person's controls answer and taps the screen where a person
// would; it never moves the body or calls the game. Decide runs once before each frame: it
// looks at the world as a player sees it (the level's rooms and finish, the enemies in its line
// of sight and where it last saw the others, doors in its way, guns lying about, the buttons on
// screen) and sets this frame's actions:
//   an advertisement lets a video play to its end, then taps its close button
//   before the run   taps the start screen's run button
//   bare-footed      takes the gun offered on screen, or walks to a gun lying near
//   a foe in sight   with a gun: aims at it and lets the gun fire, backing away from fists and
//                    side-stepping bullets; bare-footed: keeps just outside the foe's blow and
//                    inside the foot's reach, kicks, and steps back while it winds up a strike;
//                    against a gunner it closes in on a zigzag
//   a door ahead     turns to it, steps up and kicks until the way is clear
//   otherwise        hunts the foes it lost sight of, looks into the rooms it has not been in
//                    while any foe is left, then walks to the finish; when it makes no headway
//                    it sidesteps and kicks
// Everything it does follows from the world's state, so a seeded headless run plays the same
// way every time. FOOTFALL_BOT_LOG=1 prints its decisions and every blow it takes to stderr.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/input/InjectedEventSource.h"
#include "engine/nav/NavMeshPath.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/player/ActionFrame.h"
#include "game/player/WeaponCollectable.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace engine {
class World;
namespace render {
class Camera;
}
namespace anim {
class Animator;
}
namespace ui {
class Button;
}
namespace nav {
class NavMesh;
}
}  // namespace engine

namespace game::player {

class Player;
class Weapon;

class BotInput final : public ActionFrameInput {
public:
    explicit BotInput(engine::input::InjectedEventSource& screen);
    BotInput(const BotInput&) = delete;
    BotInput& operator=(const BotInput&) = delete;

    void Decide(engine::World& world);

    // Whether the run has begun (the run button worked).
    bool Running() const { return _running; }

private:
    struct Foe {
        engine::Ref<combat::Entity> entity;
        engine::Ref<engine::anim::Animator> animator;
        bool ranged = false;   // it carries a gun
        float strike = 1.6f;   // how far its blow reaches
        bool seen = false;     // seen and not yet lost track of
        glm::vec3 lastSeen{0.0f};
        bool visible = false;
        int seenFrame = -1000;
        float distance = 1e9f;
    };
    struct Place {
        glm::vec3 at{0.0f};
        bool visited = false;
    };

    // Where the player stands and looks this frame.
    struct Sight {
        glm::vec3 at{0.0f};
        glm::vec3 eye{0.0f};
        glm::vec3 look{0.0f, 0.0f, 1.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the look, level
        float pitch = 0.0f;                     // degrees above the horizon
    };

    void OnRun() { _running = true; }
    // The phases of a frame's decision, in order. Each returning true ends the frame's decision.
    bool WatchAdvertisement(engine::World& world);
    Sight See(const engine::render::Camera& camera, const Player& player) const;
    void NoteBlows(const Player& player, const glm::vec3& at);
    bool Fight(engine::World& world, const Player& player, const Sight& sight, const WeaponCollectable*& pickup);
    bool WalkOn(engine::World& world, const Sight& sight, const WeaponCollectable* pickup, std::string_view& doing);
    void KickDoorAhead(const Sight& sight, const glm::vec3& heading, std::string_view& doing);
    void Unstick(const Sight& sight, const glm::vec3& heading);

    glm::vec3 Heading(const glm::vec3& forward) const;  // where this frame's move goes, in the world
    bool TapButton(engine::World& world, std::string_view name);
    bool Tap(const engine::ui::Button& button);
    void Gather(engine::World& world);
    void Look(const glm::vec3& eye, const glm::vec3& at);
    Foe* Target(bool armed);
    bool WindingUp(const Foe& foe) const;
    void FightArmed(const Foe& foe, const Weapon* gun, const glm::vec3& at, const glm::vec3& eye, const glm::vec3& look,
                    const glm::vec3& forward, float pitch);
    void FightBare(const Foe& foe, const glm::vec3& at, const glm::vec3& forward);
    const WeaponCollectable* NearestPickup(const glm::vec3& at) const;
    glm::vec3 FreeWay(const glm::vec3& at, const glm::vec3& heading) const;
    bool NextGoal(const glm::vec3& at, glm::vec3& goal);
    combat::Door* DoorAhead(const glm::vec3& at, const glm::vec3& heading) const;
    glm::vec3 NextCorner(const glm::vec3& at, const glm::vec3& goal);
    bool WalkTo(engine::World& world, const glm::vec3& at, const glm::vec3& forward, const glm::vec3& goal);
    void Face(const glm::vec3& forward, const glm::vec3& direction);
    void Pitch(float pitch, float wanted);
    void Approach(const glm::vec3& forward, const glm::vec3& at, const glm::vec3& target, float stopAt);
    void MoveWorld(const glm::vec3& forward, const glm::vec3& direction);
    void PressKick();
    void Note(std::string_view what, const glm::vec3& at);

    engine::input::InjectedEventSource& _screen;
    engine::Subscription _run;
    bool _running = false;
    bool _gathered = false;
    int _frame = 0;
    int _tapFrame = -1000;
    glm::vec2 _tapAt{0.0f};
    bool _tapHeld = false;
    int _offerFrame = -1000;
    int _lastKick = -1000;
    std::vector<combat::Entity*> _scratchEntities;
    std::vector<engine::ui::Button*> _buttons;
    std::vector<Foe> _foes;
    std::vector<Place> _rooms;
    std::vector<engine::Ref<combat::Door>> _doors;
    engine::Ref<combat::Door> _door;  // the door being kicked, its health and since when
    float _doorHealth = 0.0f;
    int _doorFrame = 0;
    std::vector<engine::Ref<WeaponCollectable>> _pickups;
    glm::vec3 _finish{0.0f};
    engine::nav::NavMesh* _nav = nullptr;  // this frame's
    engine::nav::NavMeshPath _path;
    glm::vec3 _pathGoal{1e9f};
    int _pathFrame = -1000;
    glm::vec3 _headwayFrom{0.0f};
    int _headwayFrame = 0;
    int _stuckUntil = -1;
    int _stuckCount = 0;
    glm::vec3 _stuckWay{0.0f};
    float _side = 1.0f;
    int _blocked = 0;
    engine::Ref<combat::Entity> _fightFoe;  // the foe shot at, its health and since when unharmed
    float _fightHealth = 0.0f;
    int _fightFrame = 0;
    int _sideFrame = 0;
    bool _wantedToWalk = false;
    // The log (FOOTFALL_BOT_LOG): what it did last and the health it had.
    bool _log = false;
    std::string_view _doing;
    int _noteFrame = -1000;
    const Foe* _noteFoe = nullptr;
    float _notePitch = 0.0f;
    float _health = -1.0f;
};

}  // namespace game::player
