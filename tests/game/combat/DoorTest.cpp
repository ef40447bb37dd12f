#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingVibrator.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/combat/BrokenObject.h"
#include "game/combat/Damager.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"
#include "game/player/Player.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game::combat;
using engine::physics::BoxCollider;
using engine::physics::Rigidbody;
using Pulse = engine::services::testing::RecordingVibrator::Record;

namespace {

// The samples are only filler; the name is what Plays looks for later.
engine::audio::ClipRef Clip(const char* name) {
    return std::make_shared<const engine::audio::AudioClip>(name, std::vector<float>(441, 0.25f));
}

class DoorTest : public ::testing::Test {
protected:
    DoorTest() {
        auto backend = std::make_unique<engine::audio::NullAudioBackend>(16);
        // The raw pointer is taken before the move, because the audio system owns the backend from
        // then on. It stays valid for as long as audioSystem lives.
        audio = backend.get();
        audioSystem = std::make_unique<engine::audio::AudioSystem>(w, std::move(backend));
    }

    // A door at `at` with two fragments; gravity off so a set speed stays as set.
    Door* MakeDoor(const glm::vec3& at = {0, 1.2f, 0}, bool gravity = false) {
        engine::Object* broken = w.CreateObject("DoorBroken");
        // Kept inactive so that the fragments take no part in the simulation until the door
        // breaks.
        broken->SetActive(false);
        auto* b = broken->AddComponent<BrokenObject>();
        for (int i = 0; i < 2; ++i) {
            engine::Object* part = w.CreateObject("Shard");
            part->GetTransform().SetParent(&broken->GetTransform());
            // Local to the parent, so set after SetParent: the two shards sit at -0.25 and 0.25,
            // side by side, each half a unit wide.
            part->GetTransform().SetLocalPosition({i * 0.5f - 0.25f, 0, 0});
            part->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.1f};
            auto* body = part->AddComponent<Rigidbody>();
            body->useGravity = false;
            b->Parts.push_back(body);
        }
        engine::Object* o = w.CreateObject("Door");
        o->SetActive(false);  // as a template is: fields first, then the creation hooks
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {1.4f, 2.4f, 0.12f};
        auto* body = o->AddComponent<Rigidbody>();
        body->useGravity = gravity;
        auto* door = o->AddComponent<Door>();
        door->Rigidbody = body;
        door->Broken = b;
        // The breaking speed that the 2.9 and 3.0 wall cases in the contact test lie on either
        // side of.
        door->minDeadImpulse = 3.0f;
        door->hitAudioClip = Clip("door_hit");
        door->brokeAudioClip = Clip("door_break");
        // The health is left at its default of 1, so one Kick(1) is exactly enough to free the
        // door.
        o->SetActive(true);
        w.Step();
        return door;
    }
    // Carries neither an owner nor a force, so the door cannot refuse it for its owner and is not
    // thrown by it.
    static DamageInfo Kick(float damage) {
        DamageInfo d;
        d.Damage = damage;
        return d;
    }
    // Works only on a door with at most 1 health left. The step afterwards lets the freed body
    // settle in the physics before a test sets its speed.
    void Loosen(Door& door) {
        float released = 0;
        ASSERT_TRUE(door.TryDamage(Kick(1), released));
        w.Step();
    }
    // Holds no speed or impulse; the door has to take its speed from its own body, which is why
    // the tests set that first.
    engine::physics::Collision Contact(engine::Object& other) {
        engine::physics::Collision c;
        c.gameObject = &other;
        return c;
    }
    // Searches every play recorded since the fixture was built, so a sound from an earlier door in
    // the same test counts too.
    bool Plays(const char* clip) const {
        for (const auto& p : audio->Plays())
            if (p.clip && p.clip->Name() == clip) return true;
        return false;
    }

    // The store, the services and the world are declared before the audio system so that they
    // outlive it: destruction runs from the bottom up.
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::testing::RecordingVibrator vibrator;
    engine::services::Services::Scope services{nullptr, nullptr, nullptr, &vibrator};
    test::TestWorld w{0.02f};
    engine::physics::PhysicsWorld physics{w};
    engine::audio::NullAudioBackend* audio = nullptr;
    std::unique_ptr<engine::audio::AudioSystem> audioSystem;
};

TEST_F(DoorTest, HangsFrozenUntilItsHealthIsGoneThenPlaysTheHitVibratesAndFallsFree) {
    Door* door = MakeDoor();
    door->health = 2;
    EXPECT_TRUE(door->Rigidbody->isKinematic);
    float released = -1;
    // 2 - 1.5 leaves 0.5, so the door takes the damage but stays fixed, with no sound and no
    // pulse.
    EXPECT_TRUE(door->TryDamage(Kick(1.5f), released));
    EXPECT_FLOAT_EQ(released, 1.5f);
    EXPECT_FLOAT_EQ(door->Health(), 0.5f);
    EXPECT_TRUE(door->Rigidbody->isKinematic);
    EXPECT_TRUE(vibrator.Pulses().empty());
    EXPECT_FALSE(Plays("door_hit"));

    // Released is clamped to what was left; health goes below 0 by the full damage.
    EXPECT_TRUE(door->TryDamage(Kick(3), released));
    EXPECT_FLOAT_EQ(released, 0.5f);
    EXPECT_FLOAT_EQ(door->Health(), -2.5f);
    EXPECT_FALSE(door->Rigidbody->isKinematic);
    // Exactly one pulse in all, so the first hit added none.
    EXPECT_EQ(vibrator.Pulses(), (std::vector<Pulse>{{50, 255}}));
    ASSERT_TRUE(Plays("door_hit"));
    EXPECT_TRUE(audio->Plays().back().atPoint);
    EXPECT_NEAR(glm::distance(audio->Plays().back().position, glm::vec3(0, 1.2f, 0)), 0.0f, 1e-4f);

    // A loose door takes no more hits.
    EXPECT_FALSE(door->TryDamage(Kick(1), released));
    EXPECT_FLOAT_EQ(released, 0.0f);
    EXPECT_FLOAT_EQ(door->Health(), -2.5f);
}

TEST_F(DoorTest, RefusesHitsOwnedByAnExistingEntityWhateverItsHealth) {
    Door* door = MakeDoor();
    engine::Object* shooter = w.CreateObject("Gunner");
    auto* entity = shooter->AddComponent<Entity>();
    entity->health = 0;  // even a dead shooter's bullets are refused
    engine::Object* crate = w.CreateObject("Crate");
    auto* notEntity = crate->AddComponent<BoxCollider>();
    w.Step();

    DamageInfo bullet = Kick(5);
    bullet.Owner = entity;
    float released = -1;
    EXPECT_FALSE(door->TryDamage(bullet, released));
    EXPECT_FLOAT_EQ(released, 0.0f);
    EXPECT_FLOAT_EQ(door->Health(), 1.0f);
    EXPECT_TRUE(door->Rigidbody->isKinematic);

    DamageInfo other = Kick(0.25f);
    // The owner is set but is no Entity, so the hit counts: what matters is the kind of owner, not
    // whether there is one.
    other.Owner = notEntity;
    EXPECT_TRUE(door->TryDamage(other, released));
    EXPECT_FLOAT_EQ(door->Health(), 0.75f);

    w.Destroy(shooter);
    w.Step();
    // The same record is used again. Its owner reference no longer leads to a living object, so
    // the 5 damage is accepted and takes the remaining 0.75 health below zero.
    EXPECT_TRUE(door->TryDamage(bullet, released)) << "the owner is gone";
    EXPECT_FALSE(door->Rigidbody->isKinematic);
}

TEST_F(DoorTest, ShattersOnlyOnContactsThatCount) {
    // Has nothing but its name to set it apart from the plain wall below, so renaming it would
    // change the outcome.
    engine::Object* bullet = w.CreateObject("Bullet(Clone)");
    engine::Object* player = w.CreateObject("Player");
    player->AddComponent<game::player::Player>();
    engine::Object* frame = w.CreateObject("Frame");
    frame->SetTag("Doorway");
    engine::Object* floor = w.CreateObject("Room_floor");
    floor->SetTag("Floor");
    engine::Object* wall = w.CreateObject("Wall");
    w.Step();

    struct Case {
        const char* what;
        engine::Object* other;
        float speed;
        bool shatters;
    } cases[] = {
        {"bullet", bullet, 10, false},
        {"player", player, 10, false},
        {"door frame", frame, 10, false},
        {"first floor contact, fast", floor, 10, false},
        {"wall below the speed", wall, 2.9f, false},
        {"wall at the speed", wall, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new door, because neither being loosened nor being shattered can be
        // undone.
        Door* door = MakeDoor();
        door->OnCollisionBegin(Contact(*wall));
        EXPECT_TRUE(door->GetObject().ActiveSelf()) << "a fixed door never shatters";
        Loosen(*door);
        // No step lies between this and the contact, so the door sees exactly this speed. The
        // limit is inclusive: 3.0 breaks it, 2.9 does not.
        door->Rigidbody->SetVelocity({0, 0, c.speed});
        door->OnCollisionBegin(Contact(*c.other));
        EXPECT_EQ(!door->GetObject().ActiveSelf(), c.shatters);
    }

    // The floor's first contact is absorbed; the second one counts.
    Door* door = MakeDoor();
    Loosen(*door);
    // Even a touch at 0.5, far below the limit of 3, uses up the one free floor contact, so the
    // next one at 4 breaks the door.
    door->Rigidbody->SetVelocity({0, -0.5f, 0});
    door->OnCollisionBegin(Contact(*floor));
    door->Rigidbody->SetVelocity({0, 0, 4});
    door->OnCollisionBegin(Contact(*floor));
    EXPECT_FALSE(door->GetObject().ActiveSelf());
    EXPECT_TRUE(Plays("door_break"));
}

TEST_F(DoorTest, FragmentsStartWithTheDoorsPoseVelocityAndSpin) {
    // Away from the origin, so fragments left where they were created would fail the position
    // check.
    Door* door = MakeDoor({2, 1.2f, 5});
    BrokenObject* broken = door->Broken.Get();
    Loosen(*door);
    door->Rigidbody->SetRotation(engine::math::Euler(0, 30, 0));
    door->Rigidbody->SetVelocity({1, 2, 6});
    door->Rigidbody->SetAngularVelocity({0, 3, 0});
    w.Step();
    // Read back after the step instead of reusing the values set above, since the step moves the
    // door: 6 * 0.02 is already 0.12 along z.
    const glm::vec3 v = door->Rigidbody->Velocity(), spin = door->Rigidbody->AngularVelocity();
    const glm::vec3 at = door->GetTransform().Position();
    const glm::quat turn = door->GetTransform().Rotation();
    engine::Object* wall = w.CreateObject("Wall");
    door->OnCollisionBegin(Contact(*wall));
    ASSERT_FALSE(door->GetObject().ActiveSelf());
    ASSERT_TRUE(broken->GetObject().ActiveInHierarchy());
    EXPECT_NEAR(glm::distance(broken->GetTransform().Position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(broken->GetTransform().Rotation(), turn), 0.0f, 1e-2f);
    for (auto& part : broken->Parts) {
        ASSERT_TRUE(part->GetObject().ActiveInHierarchy());
        // Every part gets the door's own velocity, without the extra speed its offset would have
        // in a spinning body. At 0.25 from the centre and a spin of 3 that would be 0.75, far
        // outside the tolerance.
        EXPECT_NEAR(glm::distance(part->Velocity(), v), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(part->AngularVelocity(), spin), 0.0f, 1e-3f);
    }
}

// The whole way through the physics: a kick frees the door and throws it; it lands and breaks up
// on the floor's second contact or on the wall.
TEST_F(DoorTest, AKickedDoorFliesIntoTheWallAndShatters) {
    engine::Object* floor = w.CreateObject("Room_floor");
    floor->SetTag("Floor");
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
    engine::Object* wall = w.CreateObject("Wall");
    wall->GetTransform().SetPosition({0, 1.5f, 4});
    wall->AddComponent<BoxCollider>()->size = {6, 3, 0.2f};
    // The floor's top is at 0 and the door's lower edge at 1.25 - 1.2 = 0.05, so it starts just
    // clear of the floor.
    Door* door = MakeDoor({0, 1.25f, 0}, true);
    door->minDeadImpulse = 2.0f;
    DamageInfo kick = Kick(1);
    kick.Force = 8;
    kick.ForceMode = engine::physics::ForceMode::VelocityChange;
    float released = 0;
    bool touched = false;
    // This single call has to free the door before it pushes it, because a kinematic body does not
    // respond to a force.
    Damager::RayDamage(kick, Ray{{0, 1.2f, -2}, {0, 0, 1}}, 5, engine::physics::kAllLayers, released, touched);
    ASSERT_TRUE(touched);
    // Stops at the break or after 2 seconds, whichever comes first.
    for (int i = 0; i < 100 && door->GetObject().ActiveSelf(); ++i) w.Step();
    EXPECT_FALSE(door->GetObject().ActiveSelf());
    EXPECT_TRUE(door->Broken->GetObject().ActiveInHierarchy());
    // The fragments appear where the door broke, so this shows that it flew more than a unit first
    // and did not fall apart in its frame.
    EXPECT_GT(door->Broken->GetTransform().Position().z, 1.0f);
}

}  // namespace
