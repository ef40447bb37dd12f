#include "game/player/BotInput.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/VectorMath.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/services/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/DamageInfo.h"
#include "game/feet/FootManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Room.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"
#include "game/player/Weapon.h"
#include "engine/physics/Collider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game::player {
namespace {

constexpr float kDegrees = 57.2957795f;
constexpr float kLookPerDegree = 0.14f;   // look input per degree off target: about half the error per step
constexpr float kMaxLook = 3.0f;
constexpr float kSight = 30.0f;           // as far as it notices a foe
constexpr float kBareFight = 9.0f;        // bare-footed, a foe nearer than this is fought where it stands
constexpr float kGunFight = 22.0f;
constexpr float kCornered = 3.0f;         // on the way to a gun, only a foe this near is fought
constexpr float kPickupReach = 14.0f;     // guns farther than this are left lying
constexpr float kFootRadius = 0.3f;       // the kick sweeps a ball this wide
constexpr float kBody = 0.35f;            // a foe's and the player's half width
constexpr int kPathEvery = 15;            // frames between path queries
constexpr int kKickEvery = 6;             // frames between presses of the kick button (the foot ignores presses mid-kick)
constexpr int kHeadwayFrames = 90;
constexpr float kHeadway = 0.25f;         // metres that count as getting somewhere in kHeadwayFrames
constexpr int kSidestepFrames = 40;
constexpr int kGlimpse = 20;            // frames a foe out of sight is still tracked as in sight
constexpr int kAdTapFrames = 10;          // frames between taps on an advertisement's buttons
constexpr int kZigFrames = 35;            // frames of one side-step across a gunner's aim
constexpr int kBlockedFrames = 20;        // frames of a blocked shot before it walks round to a clear one
constexpr int kUnharmedFrames = 180;      // frames of shooting at a foe that takes no harm: the shot is blocked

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

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool HasChildNamed(const engine::Transform& t, std::string_view name) {
    for (const engine::Transform* child : t.Children())
        if (child->GetObject().Name() == name || HasChildNamed(*child, name)) return true;
    return false;
}

}  // namespace

BotInput::BotInput(engine::input::InjectedEventSource& screen) : _screen(screen) {
    _run = engine::Subscription::Make<&BotInput::OnRun>(flow::GameManager::OnRun(), this);
    _scratchEntities.reserve(64);
    _buttons.reserve(64);
    const char* log = std::getenv("FOOTFALL_BOT_LOG");
    _log = log && *log && std::string_view(log) != "0";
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
    if (WatchAdvertisement(world)) return;
    if (!_running) {
        if (_frame - _tapFrame > 30) TapButton(world, "Run");
        return;
    }
    if (!_gathered) Gather(world);
    _nav = engine::nav::NavMesh::Find(world);
    if (player->Health() <= 0.0f) return;

    const Sight sight = See(*camera, *player);
    NoteBlows(*player, sight.at);
    Look(sight.eye, sight.at);
    const WeaponCollectable* pickup = nullptr;
    if (Fight(world, *player, sight, pickup)) return;
    std::string_view doing = "walks to the finish";
    if (!WalkOn(world, sight, pickup, doing)) return;
    const glm::vec3 heading = Heading(sight.forward);  // the walk's, before a door turns it
    KickDoorAhead(sight, heading, doing);
    Note(doing, sight.at);
    Unstick(sight, heading);
}

bool BotInput::WatchAdvertisement(engine::World& world) {
    if (!engine::services::AdOverlay::AnyShowing()) return false;
    const engine::services::AdOverlay* overlay = world.FindObjectOfType<engine::services::AdOverlay>();
    if (!overlay || !overlay->IsShowing() || _tapHeld || _frame - _tapFrame <= kAdTapFrames) return true;
    // A person lets a video play to its end before closing it, and goes back to it when asked
    // whether to lose the reward; an interstitial is closed as soon as it can be.
    const engine::ui::Button* button = nullptr;
    if (overlay->ConfirmShown())
        button = overlay->ResumeButton();
    else if (overlay->CloseShown() && (overlay->Ended() || overlay->Kind() == engine::services::AdKind::Interstitial))
        button = overlay->CloseButton();
    if (button) Tap(*button);
    return true;
}

BotInput::Sight BotInput::See(const engine::render::Camera& camera, const Player& player) const {
    Sight sight;
    sight.at = player.Position();
    const engine::Transform& view = camera.GetTransform();
    sight.eye = view.Position();
    sight.look = glm::normalize(view.Forward());
    sight.forward = glm::normalize(Flat(sight.look));
    sight.pitch = std::asin(std::clamp(sight.look.y, -1.0f, 1.0f)) * kDegrees;
    return sight;
}

void BotInput::NoteBlows(const Player& player, const glm::vec3& at) {
    if (_log && player.Health() < _health) {
        const combat::DamageInfo* blow = player.HasLastDamage() ? &player.LastDamage() : nullptr;
        const engine::Component* owner = blow ? blow->Owner.Get() : nullptr;
        const float d = owner ? glm::length(Flat(owner->GetTransform().Position() - at)) : -1.0f;
        std::fprintf(stderr, "bot %5d hit: health %.0f by %s at %.1f m\n", _frame, player.Health(),
                     owner ? owner->GetObject().Name().c_str() : "?", d);
    }
    _health = player.Health();
}

bool BotInput::Fight(engine::World& world, const Player& player, const Sight& sight, const WeaponCollectable*& pickup) {
    const Hand* hand = player.GetObject().GetComponent<Hand>();
    const bool armed = hand && hand->CurrentItem();
    // Bare feet are the last resort while a gun is on offer or lies near.
    if (!armed && _frame - _offerFrame > 60 && _frame % 10 == 0 && TapButton(world, "RandomWeapon")) {
        _offerFrame = _frame;
        Note("takes the offered gun", sight.at);
    }
    pickup = armed ? nullptr : NearestPickup(sight.at);
    Foe* foe = Target(armed);
    if (foe && !armed && pickup && foe->distance > kCornered) foe = nullptr;
    if (!foe) return false;
    if (armed)
        FightArmed(*foe, hand->CurrentItem()->GetComponent<Weapon>(), sight.at, sight.eye, sight.look, sight.forward, sight.pitch);
    else
        FightBare(*foe, sight.at, sight.forward);
    _wantedToWalk = false;
    _headwayFrame = _frame;
    _headwayFrom = sight.at;
    return true;
}

bool BotInput::WalkOn(engine::World& world, const Sight& sight, const WeaponCollectable* pickup, std::string_view& doing) {
    glm::vec3 goal = _finish;
    if (pickup) {
        goal = pickup->GetTransform().Position();
        doing = "walks to a gun";
    } else if (NextGoal(sight.at, goal)) {
        doing = "looks for foes";
    }
    Pitch(sight.pitch, 0.0f);
    return WalkTo(world, sight.at, sight.forward, goal);
}

void BotInput::KickDoorAhead(const Sight& sight, const glm::vec3& heading, std::string_view& doing) {
    const glm::vec3& at = sight.at;
    const glm::vec3& forward = sight.forward;
    combat::Door* door = DoorAhead(at, glm::length(heading) > 0.01f ? heading : forward);
    if (!door) return;
    // Kick it square on, from a step in front of its middle.
    const glm::vec3 middle = Flat(door->GetTransform().Position());
    glm::vec3 normal = Flat(door->GetTransform().Forward());
    normal = glm::length(normal) > 1e-3f ? glm::normalize(normal) : forward;
    if (glm::dot(Flat(at) - middle, normal) < 0.0f) normal = -normal;
    const glm::vec3 stand = middle + normal * 1.2f;
    const glm::vec3 to = middle - Flat(at);
    current.move = glm::vec2(0.0f);
    doing = "kicks a door";
    if (glm::length(Flat(stand - at)) > 0.25f) MoveWorld(forward, glm::normalize(Flat(stand - at)));
    Face(forward, to);
    if (glm::length(to) < Reach() - 0.3f && std::abs(Wrap(Yaw(to) - Yaw(forward))) < 25.0f) PressKick();
    // A door that takes no harm has something in front of it: deal with that as with being stuck.
    if (door != _door.Get() || door->Health() < _doorHealth) {
        _door = door;
        _doorHealth = door->Health();
        _doorFrame = _frame;
    } else if (_frame - _doorFrame > 150) {
        _doorFrame = _frame;
        _headwayFrame = _frame - kHeadwayFrames;
        _headwayFrom = at;
        _wantedToWalk = true;
    }
}

glm::vec3 BotInput::Heading(const glm::vec3& forward) const {
    return Flat(current.move.y * forward + current.move.x * glm::vec3(forward.z, 0.0f, -forward.x));
}

void BotInput::Unstick(const Sight& sight, const glm::vec3& heading) {
    const glm::vec3& at = sight.at;
    // No headway for a while: every other time look down and kick the thing in the way (a crate
    // is lower than the eye), else walk off to the freest side for a moment.
    if (_frame < _stuckUntil) {
        if (_stuckCount % 2 == 1) {
            Pitch(sight.pitch, -40.0f);
            current.move = glm::vec2(0.0f, 0.2f);
        } else {
            MoveWorld(sight.forward, _stuckWay);
        }
        PressKick();
        return;
    }
    if (_frame - _headwayFrame >= kHeadwayFrames) {
        if (_wantedToWalk && glm::length(Flat(at - _headwayFrom)) < kHeadway) {
            const glm::vec3 h = glm::length(heading) > 0.01f ? glm::normalize(heading) : sight.forward;
            _stuckUntil = _frame + kSidestepFrames;
            _side = -_side;
            _stuckWay = FreeWay(at, h);
            _pathFrame = -1000;
            ++_stuckCount;
            Note("is stuck", at);
            if (_log) {
                engine::physics::RaycastHit hit;
                if (engine::physics::Physics::Raycast(at + glm::vec3(0, 0.3f, 0), h, hit, 2.0f, SightMask()) && hit.collider)
                    std::fprintf(stderr, "bot       in the way: %s at %.1f m\n", hit.collider->GetObject().Name().c_str(), hit.distance);
            }
        }
        _headwayFrame = _frame;
        _headwayFrom = at;
        _wantedToWalk = false;
    }
    _wantedToWalk = _wantedToWalk || glm::length(current.move) > 0.5f;
}

glm::vec3 BotInput::FreeWay(const glm::vec3& at, const glm::vec3& heading) const {
    // Sideways first, turning away from the heading step by step; straight back as the last way.
    constexpr float kTurns[] = {60.0f, 100.0f, 140.0f, 180.0f};
    glm::vec3 best = -heading;
    float room = 0.0f;
    for (float turn : kTurns)
        for (float sign : {_side, -_side}) {
            const float a = sign * turn / kDegrees;
            const glm::vec3 dir(heading.x * std::cos(a) + heading.z * std::sin(a), 0.0f, -heading.x * std::sin(a) + heading.z * std::cos(a));
            float free = 1.5f;
            for (float height : {0.3f, 1.0f}) {
                engine::physics::RaycastHit hit;
                if (engine::physics::Physics::Raycast(at + glm::vec3(0.0f, height, 0.0f), dir, hit, 1.5f, SightMask()))
                    free = std::min(free, hit.distance);
            }
            if (free > room + 0.2f) {
                room = free;
                best = dir;
            }
        }
    return best;
}

bool BotInput::TapButton(engine::World& world, std::string_view name) {
    _buttons.clear();
    world.FindObjectsOfType(_buttons);
    for (engine::ui::Button* button : _buttons) {
        if (button->GetObject().Name() != name || !button->GetObject().ActiveInHierarchy()) continue;
        if (Tap(*button)) return true;
    }
    return false;
}

bool BotInput::Tap(const engine::ui::Button& button) {
    const auto* rect = button.GetObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    _tapAt = rect->ScreenRect().Center();
    _screen.PushTouch(true, _tapAt, 7);
    _tapHeld = true;
    _tapFrame = _frame;
    return true;
}

void BotInput::Gather(engine::World& world) {
    _gathered = true;
    world.FindObjectsOfType(_scratchEntities);
    for (combat::Entity* e : _scratchEntities) {
        if (dynamic_cast<Player*>(e)) continue;
        Foe foe;
        foe.entity = e;
        foe.animator = e->GetObject().GetComponentInChildren<engine::anim::Animator>(true);
        // What a player tells by looking: the gun in its hands, the bulk of a brute.
        foe.ranged = HasChildNamed(e->GetTransform(), "Gun");
        foe.strike = StartsWith(e->GetObject().Name(), "Brute") ? 2.0f : 1.6f;
        _foes.push_back(foe);
    }
    std::vector<combat::Door*> doors;
    world.FindObjectsOfType(doors);
    for (combat::Door* d : doors) _doors.emplace_back(d);
    std::vector<WeaponCollectable*> pickups;
    world.FindObjectsOfType(pickups);
    for (WeaponCollectable* p : pickups) _pickups.emplace_back(p);
    if (engine::Object* finish = world.FindWithTag("Finish")) _finish = finish->GetTransform().Position();
    // A room's middle is where its doorways meet.
    std::vector<flow::Room*> rooms;
    world.FindObjectsOfType(rooms);
    for (const flow::Room* room : rooms) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (const flow::ConnectedPoint& point : room->connectedPoints)
            if (const engine::Object* o = point.point.Get()) {
                sum += o->GetTransform().Position();
                ++n;
            }
        if (n == 0) continue;
        Place place;
        place.at = Flat(sum / static_cast<float>(n));
        // The finish room is looked into last, on the way to the finish.
        if (glm::length(Flat(place.at - _finish)) < 5.0f) continue;
        _rooms.push_back(place);
    }
}

void BotInput::Look(const glm::vec3& eye, const glm::vec3& at) {
    for (Foe& foe : _foes) {
        foe.visible = false;
        combat::Entity* e = foe.entity.Get();
        if (!e || e->Health() <= 0.0f || !e->GetObject().ActiveInHierarchy()) {
            foe.seen = false;
            continue;
        }
        const glm::vec3 to = e->Center() - eye;
        const float d = glm::length(to);
        foe.distance = glm::length(Flat(e->Position() - at));
        if (d > kSight || d < 1e-3f) continue;
        // Lost behind a door frame for a moment, it is still the foe in front of us.
        foe.visible = _frame - foe.seenFrame < kGlimpse;
        engine::physics::RaycastHit hit;
        if (engine::physics::Physics::Raycast(eye, to / d, hit, d - 0.4f, SightMask())) continue;  // a wall or a door between
        foe.visible = true;
        foe.seenFrame = _frame;
        foe.seen = true;
        foe.lastSeen = e->Position();
    }
    for (Place& room : _rooms)
        if (!room.visited && glm::length(Flat(room.at - at)) < 2.0f) room.visited = true;
}

BotInput::Foe* BotInput::Target(bool armed) {
    Foe* best = nullptr;
    float score = 1e9f;
    for (Foe& foe : _foes) {
        if (!foe.visible) continue;
        const float range = armed ? kGunFight : foe.ranged ? kGunFight : kBareFight;
        if (foe.distance > range) continue;
        // Bare-footed, the foe about to strike comes first; a gunner far off waits its turn.
        float s = foe.distance;
        if (!armed && foe.ranged && foe.distance > 4.0f) s += 4.0f;
        if (s < score) {
            score = s;
            best = &foe;
        }
    }
    return best;
}

bool BotInput::WindingUp(const Foe& foe) const {
    const engine::anim::Animator* animator = foe.animator.Get();
    if (!animator) return false;
    const std::string& state = animator->CurrentStateName(1);
    return state == "Attack" || state == "Slam";
}

void BotInput::FightArmed(const Foe& foe, const Weapon* gun, const glm::vec3& at, const glm::vec3& eye, const glm::vec3& look,
                          const glm::vec3& forward, float pitch) {
    combat::Entity* e = foe.entity.Get();
    // Chest high, over the desks and crates it may stand behind.
    const glm::vec3 to = e->Position() + glm::vec3(0.0f, 1.45f, 0.0f) - eye;
    Face(forward, Flat(to));
    Pitch(pitch, std::atan2(to.y, glm::length(Flat(to))) * kDegrees);
    _noteFoe = &foe;
    _notePitch = pitch;
    Note(foe.ranged ? "shoots a gunner" : "shoots", at);
    // Keep fists at arm's length and never stand still in a gunner's sights.
    const Foe* close = nullptr;
    for (const Foe& other : _foes)
        if (other.visible && !other.ranged && other.distance < 4.0f && (!close || other.distance < close->distance)) close = &other;
    const glm::vec3 away = close ? glm::normalize(Flat(at - close->entity->Position())) : glm::vec3(0.0f);
    // Something else in the gun's way (a crate, a fallen body): step round it.
    bool blocked = false;
    if (gun && std::abs(Wrap(Yaw(to) - Yaw(forward))) < 4.0f) {
        engine::physics::RaycastHit hit;
        const bool any = engine::physics::Physics::SphereCast(eye, gun->raduis, look, hit, gun->distance, gun->layerMask.bits,
                                                              engine::physics::QueryTriggerInteraction::Ignore);
        const combat::Entity* struck = any && hit.collider ? hit.collider->GetObject().GetComponent<combat::Entity>() : nullptr;
        blocked = struck != e;
        if (_log && blocked && _blocked == kBlockedFrames)
            std::fprintf(stderr, "bot %5d shot blocked by %s at %.1f m\n", _frame, any && hit.collider ? hit.collider->GetObject().Name().c_str() : "nothing",
                         any ? hit.distance : -1.0f);
    }
    // Fists shot at for long with no harm done stand where the gun cannot get at them (bullets
    // leave the muzzle, beside the eye) and are not coming: treated as a blocked shot. A gunner
    // is not walked up to for it.
    if (e != _fightFoe.Get() || e->Health() < _fightHealth) {
        _fightFoe = e;
        _fightHealth = e->Health();
        _fightFrame = _frame;
    }
    blocked = blocked || (!foe.ranged && _frame - _fightFrame > kUnharmedFrames);
    _blocked = blocked ? _blocked + 1 : 0;
    // Fists beyond a wall are backed away from only once they are near enough to strike: one that
    // stands still there would otherwise be walked up to and backed away from for ever.
    if (close && (_blocked <= kBlockedFrames || close->distance < close->strike + kBody + 1.0f)) {
        MoveWorld(forward, away);
    } else if (_blocked > kBlockedFrames) {
        // Walk the way round to it, still aiming at it.
        const glm::vec3 way = Flat(NextCorner(at, e->Position()) - at);
        if (glm::length(way) > 0.05f) MoveWorld(forward, glm::normalize(way));
    } else if (foe.ranged) {
        if (_frame - _sideFrame > kZigFrames) {
            _side = -_side;
            _sideFrame = _frame;
        }
        current.move = glm::vec2(_side, 0.0f);
    } else if (foe.distance > kGunFight * 0.6f) {
        current.move = glm::vec2(0.0f, 1.0f);
    }
}

void BotInput::FightBare(const Foe& foe, const glm::vec3& at, const glm::vec3& forward) {
    combat::Entity* e = foe.entity.Get();
    const glm::vec3 to = Flat(e->Center() - at);
    const float d = glm::length(to);
    // The kick reaches Reach() from the eye with the foot's ball, to the foe's skin; the foe's
    // blow reaches its strike to ours. Stand between the two.
    const float kickAt = Reach() + kFootRadius + kBody - 0.15f;
    const float safe = foe.strike + kBody + 0.25f;
    const bool aligned = std::abs(Wrap(Yaw(to) - Yaw(forward))) < 15.0f;
    Face(forward, to);
    _noteFoe = &foe;
    if (foe.ranged) {
        // Close in across its aim, then kick it down.
        Note("rushes a gunner", at);
        if (d > kickAt - 0.3f) {
            if (_frame - _sideFrame > kZigFrames) {
                _side = -_side;
                _sideFrame = _frame;
            }
            const glm::vec3 dir = to / d;
            const glm::vec3 across(dir.z, 0.0f, -dir.x);
            MoveWorld(forward, glm::normalize(dir + across * (_side * (d > 4.0f ? 0.8f : 0.3f))));
        }
        if (d < kickAt && aligned) PressKick();
        return;
    }
    Note(WindingUp(foe) ? "steps back from a blow" : "kicks", at);
    if (WindingUp(foe) && d < safe + 0.4f) {
        MoveWorld(forward, -to / d);  // out of the swing
    } else if (d < safe) {
        MoveWorld(forward, -to / d);
    } else if (d > kickAt - 0.1f) {
        MoveWorld(forward, to / d);
    }
    if (d < kickAt && aligned) PressKick();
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

// Where to look for foes while any is left: where one was last seen, else the nearest room not
// yet looked into. False when there is nowhere left but the finish.
bool BotInput::NextGoal(const glm::vec3& at, glm::vec3& goal) {
    bool left = false;
    float best = 1e9f;
    for (Foe& foe : _foes) {
        const combat::Entity* e = foe.entity.Get();
        if (!e || e->Health() <= 0.0f) continue;
        left = true;
        if (!foe.seen || foe.visible) continue;
        const float d = glm::length(Flat(foe.lastSeen - at));
        if (d < 1.0f) {
            foe.seen = false;  // gone from where it was: look elsewhere
            continue;
        }
        if (d < best) {
            best = d;
            goal = foe.lastSeen;
        }
    }
    if (!left) return false;
    if (best < 1e9f) return true;
    for (const Place& room : _rooms) {
        if (room.visited) continue;
        const float d = glm::length(Flat(room.at - at));
        if (d < best) {
            best = d;
            goal = room.at;
        }
    }
    return best < 1e9f;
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

bool BotInput::WalkTo(engine::World& world, const glm::vec3& at, const glm::vec3& forward, const glm::vec3& goal) {
    _nav = engine::nav::NavMesh::Find(world);
    if (!_nav) return false;
    Approach(forward, at, NextCorner(at, goal), 0.0f);
    return true;
}

glm::vec3 BotInput::NextCorner(const glm::vec3& at, const glm::vec3& goal) {
    if (_nav && (_frame - _pathFrame >= kPathEvery || glm::length(goal - _pathGoal) > 0.5f)) {
        _pathFrame = _frame;
        _pathGoal = goal;
        if (!_nav->CalculatePath(at, goal, _path)) _path.ClearCorners();
    }
    for (const glm::vec3& corner : _path.Corners())
        if (glm::length(Flat(corner - at)) >= 0.35f) return corner;
    // At the goal, or no path: straight for it.
    return glm::length(Flat(goal - at)) > 0.2f ? goal : at;
}

void BotInput::Face(const glm::vec3& forward, const glm::vec3& direction) {
    if (glm::length(direction) < 1e-3f) return;
    const float error = Wrap(Yaw(direction) - Yaw(forward));
    current.look.x = std::clamp(error * kLookPerDegree, -kMaxLook, kMaxLook);
}

void BotInput::Pitch(float pitch, float wanted) {
    current.look.y = std::clamp((wanted - pitch) * kLookPerDegree, -kMaxLook, kMaxLook);
}

void BotInput::Approach(const glm::vec3& forward, const glm::vec3& at, const glm::vec3& target, float stopAt) {
    const glm::vec3 to = Flat(target - at);
    Face(forward, to);
    const float d = glm::length(to);
    if (d <= stopAt || d < 1e-3f) return;
    // Walk where the target is, in the view's terms, slower while still turning towards it.
    MoveWorld(forward, to / d);
    const float off = std::abs(Wrap(Yaw(to) - Yaw(forward)));
    if (off > 60.0f) current.move *= 0.3f;
}

void BotInput::MoveWorld(const glm::vec3& forward, const glm::vec3& direction) {
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    current.move = engine::math::ClampMagnitude(glm::vec2(glm::dot(direction, right), glm::dot(direction, forward)), 1.0f);
}

void BotInput::PressKick() {
    if (_frame - _lastKick < kKickEvery) return;
    _lastKick = _frame;
    current.kick = true;
}

void BotInput::Note(std::string_view what, const glm::vec3& at) {
    if (!_log || (what == _doing && _frame - _noteFrame < 60)) return;
    _doing = what;
    _noteFrame = _frame;
    std::fprintf(stderr, "bot %5d %.*s at (%.1f, %.1f) health %.0f", _frame, static_cast<int>(what.size()), what.data(), at.x, at.z,
                 _health);
    if (_noteFoe && _noteFoe->entity)
        std::fprintf(stderr, " - %s at %.1f m (%.1f, %.1f), health %.0f", _noteFoe->entity->GetObject().Name().c_str(), _noteFoe->distance,
                     _noteFoe->entity->Position().x, _noteFoe->entity->Position().z, _noteFoe->entity->Health());
    std::fprintf(stderr, " pitch %.0f\n", _notePitch);
    _noteFoe = nullptr;
}

}  // namespace game::player
