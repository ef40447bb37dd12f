/*
 * Runs the benchmark workload on the engine's physics and navigation without the game's own code.
 * The constructor applies the layer settings, builds the level and its navigation mesh, then adds
 * enemies and finally bullets, which need an enemy to be fired from. Step runs one world frame:
 * the enemies' hooks plan, query and steer, and bullet collisions lead back to Refire. Setup,
 * enemies and bullets draw from the same Choices, so the order of hooks and collisions shapes the
 * later draws.
 */
#include "bench/physics/EngineScenario.h"

#include "engine/core/Object.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <glm/geometric.hpp>

#include <array>
#include <stdexcept>

namespace bench_physics {

using namespace engine;
using namespace engine::physics;

namespace {

constexpr int kEnemyLayer = 9;
constexpr int kBulletLayer = 10;
constexpr int kLevelLayer = 12;
// The last bit is layer 0. Bullets are in neither mask, so they don't show up in the queries.
constexpr std::uint32_t kSightMask = (1u << kEnemyLayer) | (1u << kLevelLayer) | 1u;
constexpr std::uint32_t kSweepMask = (1u << kEnemyLayer) | (1u << kLevelLayer);

struct EnemyAgent : Component {
    EngineScenario* scenario = nullptr;
    Rigidbody* body = nullptr;
    glm::vec3 target{0.0f};
    glm::vec3 facing{0, 0, 1};
    // The path and the hit array are kept between steps and refilled, so the hook needs no fresh
    // ones.
    nav::NavMeshPath path;
    std::array<RaycastHit, 16> hits;
    long seen = 0;

    void OnPhysicsStep() override {
        const BenchLevel& level = scenario->Level();
        const glm::vec3 p = body->Position();
        // Distance is measured on the ground plane. A new target is drawn before planning, so this
        // step's path already leads to it.
        if (glm::length(glm::vec3(p.x - target.x, 0, p.z - target.z)) < 1.5f) target = scenario->Random().Target(level);
        nav::Navigation::CalculatePath(p, target, path);
        const glm::vec3 eye = p + glm::vec3(0, 1.6f, 0);
        const glm::vec3 look = level.lookTarget - eye;
        // The ray stops at the look target, or after 30 m if that is farther away.
        seen += Physics::RaycastAll(eye, look, hits, std::min(glm::length(look), 30.0f), kSightMask);
        RaycastHit hit;
        // Sweeps along the facing left by the previous step, as steering comes afterwards.
        seen += Physics::SphereCast(eye, 0.3f, facing, hit, 2.0f, kSweepMask) ? 1 : 0;
        // Corner 1 is the next point to walk to. With a shorter path, or a corner within about 1
        // mm, the old facing stays, which also avoids normalising a zero vector.
        if (path.Corners().size() >= 2) {
            glm::vec3 d = path.Corners()[1] - p;
            d.y = 0.0f;
            if (glm::dot(d, d) > 1e-6f) facing = glm::normalize(d);
        }
        const glm::vec3 v = body->Velocity();
        // The vertical speed is carried over so that steering doesn't cancel gravity.
        body->SetVelocity(facing * kEnemySpeed + glm::vec3(0, v.y, 0));
    }
};

struct BulletAgent : Component {
    EngineScenario* scenario = nullptr;
    Rigidbody* body = nullptr;
    void OnCollisionBegin(const Collision&) override { scenario->Refire(*body); }
};

}  // namespace

EngineScenario::EngineScenario(const BenchLevel& level, ScenarioSize size, unsigned seed)
    : _level(level), _choices(seed) {
    PhysicsSettings settings;
    settings.layerNames[kEnemyLayer] = "Enemy";
    settings.layerNames[kBulletLayer] = "Bullet";
    settings.layerNames[kLevelLayer] = "Level";
    settings.SetLayersCollide(kBulletLayer, kBulletLayer, false);
    // These settings are static state outside this object; the destructor resets them.
    Physics::ApplySettings(settings);
    _physics = std::make_unique<PhysicsWorld>(_world, settings);
    nav::NavMeshSettings navSettings;
    navSettings.querySnap = {1.0f, 2.0f, 1.0f};
    _nav = std::make_unique<nav::NavMesh>(_world, navSettings);

    Object* root = _world.CreateObject("level");
    root->AddComponent<nav::NavMeshSource>();
    for (const LevelBox& b : level.boxes) {
        Object* o = _world.CreateObject("box", &root->GetTransform());
        o->SetLayer(kLevelLayer);
        o->GetTransform().SetPosition(b.centre);
        o->AddComponent<BoxCollider>()->size = b.size;
    }
    const nav::NavStatus built = _nav->Build();
    if (!built) throw std::runtime_error(built.message);

    for (int i = 0; i < size.enemies; ++i) {
        Object* o = _world.CreateObject("enemy");
        o->SetLayer(kEnemyLayer);
        o->GetTransform().SetPosition(_choices.SpawnPoint(level));
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        // Half the height, so the capsule's foot is at the object's origin and it spawns standing
        // on the floor.
        capsule->center = {0, 0.9f, 0};
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 70.0f;
        // Without this, contacts could tip the capsule over.
        rb->constraints = kFreezeRotation;
        auto* agent = o->AddComponent<EnemyAgent>();
        agent->scenario = this;
        agent->body = rb;
        agent->target = _choices.Target(level);
        _enemies.push_back(rb);
    }
    for (int i = 0; i < size.bullets; ++i) {
        Object* o = _world.CreateObject("Bullet");
        o->SetLayer(kBulletLayer);
        o->AddComponent<SphereCollider>()->radius = 0.05f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 0.05f;
        rb->useGravity = false;
        // At 40 m/s a bullet moves 0.8 m per 0.02 s step, more than the 0.3 m wall thickness, so
        // discrete detection could miss a wall.
        rb->collisionDetection = CollisionDetectionMode::Continuous;
        auto* agent = o->AddComponent<BulletAgent>();
        agent->scenario = this;
        agent->body = rb;
        Refire(*rb);
    }
    // The opening shots went through Refire too; clearing the count leaves just the refires after
    // collisions.
    _refires = 0;
}

EngineScenario::~EngineScenario() { Physics::ResetSettings(); }

void EngineScenario::Refire(Rigidbody& bullet) {
    Rigidbody& gun = *_enemies[static_cast<std::size_t>(_choices.Index(static_cast<int>(_enemies.size())))];
    const glm::vec3 dir = _choices.HorizontalDirection();
    // Starting 0.6 m out clears the shooter's own capsule: its radius of 0.4 plus the bullet's
    // 0.05 is 0.45.
    bullet.SetPosition(gun.Position() + glm::vec3(0, 1.6f, 0) + dir * 0.6f);
    bullet.SetVelocity(dir * kBulletSpeed);
    ++_refires;
}

void EngineScenario::Step() { _world.Frame(kStep); }

}  // namespace bench_physics
