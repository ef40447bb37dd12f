// A world and its systems may be destroyed in either order, with objects that use the systems
// still in the world; a system whose world went is no longer found for another world.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Systems {
    explicit Systems(engine::World& w)
        : physics(std::make_unique<engine::physics::PhysicsWorld>(w)), nav(std::make_unique<engine::nav::NavMesh>(w)),
          animation(std::make_unique<engine::anim::AnimationSystem>(w)),
          audio(std::make_unique<engine::audio::AudioSystem>(w, std::make_unique<engine::audio::NullAudioBackend>(8))),
          ui(std::make_unique<engine::ui::UiSystem>(w)) {
        w.AddSystem(ui.get());
    }
    std::unique_ptr<engine::physics::PhysicsWorld> physics;
    std::unique_ptr<engine::nav::NavMesh> nav;
    std::unique_ptr<engine::anim::AnimationSystem> animation;
    std::unique_ptr<engine::audio::AudioSystem> audio;
    std::unique_ptr<engine::ui::UiSystem> ui;
};

void Populate(engine::World& w) {
    engine::Object* crate = w.CreateObject("Crate");
    crate->AddComponent<engine::physics::BoxCollider>();
    crate->AddComponent<engine::physics::Rigidbody>();
    crate->AddComponent<engine::audio::AudioSource>();
    crate->AddComponent<engine::anim::Animator>();
}

}  // namespace

TEST(SystemLifetime, WorldAndSystemsGoInEitherOrder) {
    for (const bool worldFirst : {true, false}) {
        SCOPED_TRACE(worldFirst ? "world first" : "systems first");
        auto world = std::make_unique<test::TestWorld>(0.02f);
        auto systems = std::make_unique<Systems>(*world);
        Populate(*world);
        world->Step(3);
        EXPECT_EQ(systems->audio->SystemWorld(), world.get());
        if (worldFirst) {
            world.reset();
            EXPECT_EQ(systems->physics->SystemWorld(), nullptr);
            EXPECT_EQ(systems->ui->SystemWorld(), nullptr);
            // Another world, even one made in the freed memory, finds none of them.
            auto other = std::make_unique<test::TestWorld>(0.02f);
            EXPECT_EQ(engine::physics::PhysicsWorld::Find(*other), nullptr);
            EXPECT_EQ(engine::audio::AudioSystem::Of(*other), nullptr);
            EXPECT_EQ(engine::anim::AnimationSystem::Of(*other), nullptr);
            EXPECT_EQ(engine::nav::NavMesh::Find(*other), nullptr);
            EXPECT_EQ(engine::ui::UiSystem::Of(*other), nullptr);
            systems.reset();
        } else {
            systems.reset();
            world->Step(2);  // the objects run on without their systems
            world.reset();
        }
    }
}
