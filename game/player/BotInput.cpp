#include "game/player/BotInput.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/VectorMath.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/feet/FootManager.h"
#include "game/flow/GameManager.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game::player {
namespace {

constexpr float kDegrees = 57.2957795f;
constexpr float kLookPerDegree = 0.14f;   // look input per degree off target: about half the error per step
constexpr float kMaxLook = 3.0f;
constexpr float kBareSight = 5.0f;        // how near a foe must be to be fought bare-footed
constexpr float kGunSight = 14.0f;
constexpr float kCornered = 2.2f;         // on the way to a gun, only a foe this near is fought
constexpr float kPickupReach = 10.0f;     // guns farther than this are left lying
constexpr int kPathEvery = 15;            // frames between path queries
constexpr int kKickEvery = 12;            // frames between presses of the kick button
constexpr int kHeadwayFrames = 90;
constexpr float kHeadway = 0.25f;         // metres that count as getting somewhere in kHeadwayFrames
constexpr int kSidestepFrames = 40;

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

float Yaw(const glm::vec3& v) { return std::atan2(v.x, v.z) * kDegrees; }

float Wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

float Reach() {
    const feet::FootRef& foot = feet::FootManager::CurrentFoot();
    return foot ? foot->Distance : 2.0f;
}

std::uint32_t SightMask() {
    return engine::physics::LayerMask::Of(engine::physics::LayerMask::NameToLayer("Level")) |
           engine::physics::LayerMask::Of(engine::physics::LayerMask::NameToLayer("Default"));
}

}  // namespace

BotInput::BotInput(engine::input::InjectedEventSource& screen) : _screen(screen) {
    _run = engine::Subscription::Make<&BotInput::OnRun>(flow::GameManager::OnRun(), this);
    _scratchEntities.reserve(64);
}

void BotInput::Decide(engine::World& world) {
    ++_frame;
    current = ActionFrame{};
    if (_tapHeld) {  // a tap lifts on the frame after it touched
        _screen.PushTouch(false, _tapAt, 7);
        _tapHeld = false;
    }
    Player* player = flow::GameManager::Player.Get();
    const engine::render::Camera* camera = engine::render::Camera::Main(world);
    if (!player || !camera) return;
    if (!_running) {
        if (_frame - _tapFrame > 30) TapRunButton(world);
        return;
    }
    if (!_gathered) Gather(world);
    if (player->Health() <= 0.0f) return;

    const glm::vec3 at = player->Position();
    const engine::Transform& view = camera->GetTransform();
    const glm::vec3 eye = view.Position();
    const glm::vec3 forward = glm::normalize(Flat(view.Forward()));
    const Hand* hand = player->GetObject().GetComponent<Hand>();
    const bool armed = hand && hand->CurrentItem();
    // Bare feet against a foe are the last resort while a gun lies near.
    const WeaponCollectable* pickup = armed ? nullptr : NearestPickup(at);
    combat::Entity* foe = FoeInSight(eye, armed ? kGunSight : pickup ? kCornered : kBareSight);
    if (foe) {
        const glm::vec3 to = Flat(foe->Center() - at);
        const float d = glm::length(to);
        if (armed) {
            Face(forward, to);
            if (d > kGunSight * 0.6f) Approach(forward, at, foe->Position(), 0.0f);
        } else {
            // Kick from just inside the foot's reach, which is longer than a blow's: close in
            // when farther, back off when nearer.
            const float reach = Reach();
            if (d > reach - 0.2f) {
                Approach(forward, at, foe->Position(), reach - 0.35f);
            } else {
                Face(forward, to);
                if (d < reach - 0.6f) current.move = glm::vec2(0.0f, -1.0f);
            }
            if (d < reach && std::abs(Wrap(Yaw(to) - Yaw(forward))) < 20.0f) PressKick();
        }
        _wantedToWalk = false;
        _headwayFrame = _frame;
        _headwayFrom = at;
        return;
    }

    const glm::vec3 goal = pickup ? pickup->GetTransform().Position() : _finish;
    if (!WalkTo(world, at, goal)) return;
    const glm::vec3 heading = Flat(current.move.y * forward + current.move.x * glm::vec3(forward.z, 0.0f, -forward.x));

    if (combat::Door* door = DoorAhead(at, glm::length(heading) > 0.01f ? heading : forward)) {
        const glm::vec3 to = Flat(door->GetTransform().Position() - at);
        current = ActionFrame{};
        Approach(forward, at, door->GetTransform().Position(), 1.1f);
        if (glm::length(to) < Reach() - 0.3f && std::abs(Wrap(Yaw(to) - Yaw(forward))) < 25.0f) PressKick();
    }

    // No headway for a while: step aside and kick whatever is in the way.
    if (_frame < _stuckUntil) {
        current.move = glm::vec2(_side, -0.3f);
        PressKick();
        return;
    }
    if (_frame - _headwayFrame >= kHeadwayFrames) {
        if (_wantedToWalk && glm::length(Flat(at - _headwayFrom)) < kHeadway) {
            _stuckUntil = _frame + kSidestepFrames;
            _side = -_side;
            _pathFrame = -1000;
        }
        _headwayFrame = _frame;
        _headwayFrom = at;
        _wantedToWalk = false;
    }
    _wantedToWalk = _wantedToWalk || glm::length(current.move) > 0.5f;
}

void BotInput::TapRunButton(engine::World& world) {
    std::vector<engine::ui::Button*> buttons;
    world.FindObjectsOfType(buttons);
    for (engine::ui::Button* button : buttons) {
        if (button->GetObject().Name() != "Run" || !button->GetObject().ActiveInHierarchy()) continue;
        const auto* rect = button->GetObject().GetComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        _tapAt = rect->ScreenRect().Center();
        _screen.PushTouch(true, _tapAt, 7);
        _tapHeld = true;
        _tapFrame = _frame;
        return;
    }
}

void BotInput::Gather(engine::World& world) {
    _gathered = true;
    world.FindObjectsOfType(_scratchEntities);
    for (combat::Entity* e : _scratchEntities)
        if (!dynamic_cast<Player*>(e)) _foes.emplace_back(e);
    std::vector<combat::Door*> doors;
    world.FindObjectsOfType(doors);
    for (combat::Door* d : doors) _doors.emplace_back(d);
    std::vector<WeaponCollectable*> pickups;
    world.FindObjectsOfType(pickups);
    for (WeaponCollectable* p : pickups) _pickups.emplace_back(p);
    if (engine::Object* finish = world.FindWithTag("Finish")) _finish = finish->GetTransform().Position();
}

combat::Entity* BotInput::FoeInSight(const glm::vec3& eye, float range) const {
    combat::Entity* nearest = nullptr;
    float best = range;
    for (const auto& ref : _foes) {
        combat::Entity* foe = ref.Get();
        if (!foe || foe->Health() <= 0.0f || !foe->GetObject().ActiveInHierarchy()) continue;
        const glm::vec3 to = foe->Center() - eye;
        const float d = glm::length(to);
        if (d >= best || d < 1e-3f) continue;
        engine::physics::RaycastHit hit;
        if (engine::physics::Physics::Raycast(eye, to / d, hit, d - 0.4f, SightMask())) continue;  // a wall or a door between
        best = d;
        nearest = foe;
    }
    return nearest;
}

combat::Door* BotInput::DoorAhead(const glm::vec3& at, const glm::vec3& heading) const {
    combat::Door* nearest = nullptr;
    float best = 2.6f;
    const glm::vec3 h = glm::normalize(heading);
    for (const auto& ref : _doors) {
        combat::Door* door = ref.Get();
        if (!door || door->Health() <= 0.0f || !door->GetObject().ActiveInHierarchy()) continue;
        const glm::vec3 to = Flat(door->GetTransform().Position() - at);
        const float d = glm::length(to);
        if (d >= best || d < 1e-3f || glm::dot(to / d, h) < 0.3f) continue;
        best = d;
        nearest = door;
    }
    return nearest;
}

const WeaponCollectable* BotInput::NearestPickup(const glm::vec3& at) const {
    const WeaponCollectable* nearest = nullptr;
    float best = kPickupReach;
    for (const auto& ref : _pickups) {
        const WeaponCollectable* pickup = ref.Get();
        if (!pickup || !pickup->GetObject().ActiveInHierarchy()) continue;
        const float d = glm::length(Flat(pickup->GetTransform().Position() - at));
        if (d < best) {
            best = d;
            nearest = pickup;
        }
    }
    return nearest;
}

bool BotInput::WalkTo(engine::World& world, const glm::vec3& at, const glm::vec3& goal) {
    engine::nav::NavMesh* nav = engine::nav::NavMesh::Find(world);
    if (!nav) return false;
    if (_frame - _pathFrame >= kPathEvery || glm::length(goal - _pathGoal) > 0.5f) {
        _pathFrame = _frame;
        _pathGoal = goal;
        if (!nav->CalculatePath(at, goal, _path)) _path.ClearCorners();
    }
    const auto& corners = _path.Corners();
    const engine::render::Camera* camera = engine::render::Camera::Main(world);
    const glm::vec3 forward = glm::normalize(Flat(camera->GetTransform().Forward()));
    for (const glm::vec3& corner : corners) {
        if (glm::length(Flat(corner - at)) < 0.35f) continue;
        Approach(forward, at, corner, 0.0f);
        return true;
    }
    // At the goal, or no path: head straight for it.
    if (glm::length(Flat(goal - at)) > 0.2f) Approach(forward, at, goal, 0.0f);
    return true;
}

void BotInput::Face(const glm::vec3& forward, const glm::vec3& direction) {
    if (glm::length(direction) < 1e-3f) return;
    const float error = Wrap(Yaw(direction) - Yaw(forward));
    current.look.x = std::clamp(error * kLookPerDegree, -kMaxLook, kMaxLook);
}

void BotInput::Approach(const glm::vec3& forward, const glm::vec3& at, const glm::vec3& target, float stopAt) {
    const glm::vec3 to = Flat(target - at);
    Face(forward, to);
    const float d = glm::length(to);
    if (d <= stopAt || d < 1e-3f) return;
    // Walk where the target is, in the view's terms, slower while still turning towards it.
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    const glm::vec3 dir = to / d;
    glm::vec2 move(glm::dot(dir, right), glm::dot(dir, forward));
    const float off = std::abs(Wrap(Yaw(to) - Yaw(forward)));
    if (off > 60.0f) move *= 0.3f;
    current.move = engine::math::ClampMagnitude(move, 1.0f);
}

void BotInput::PressKick() {
    if (_frame - _lastKick < kKickEvery) return;
    _lastKick = _frame;
    current.kick = true;
}

}  // namespace game::player
