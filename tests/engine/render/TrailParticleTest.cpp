// Trails keep the recent path of their object for `time` seconds and can be dropped at once;
// particle bursts fly, fall and fade in world space, in scaled time. Both are stepped by the
// render system, headless here.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using engine::Object;
using engine::math::Vector3;
using namespace engine::render;

class Effects : public ::testing::Test {
protected:
    Effects() : world(0.1f), renderer(world, backend) {
        world.AddSystem(&renderer);
        world.CreateObject("Eye")->AddComponent<Camera>();
    }
    ~Effects() override { world.RemoveSystem(&renderer); }

    test::TestWorld world;
    NullBackend backend;
    RenderSystem renderer;
};

// Resets a trail the way pooled bullets do: time 0 for the rest of the frame, then back.
class TrailReset final : public engine::Component {
public:
    engine::Routine Reset(TrailRenderer* trail) {
        const float keep = trail->time;
        trail->time = 0.0f;
        co_await engine::EndOfFrame{};
        trail->time = keep;
    }
};

TEST_F(Effects, TrailKeepsThePathOfTheLastTimeSeconds) {
    Object* o = world.CreateObject("Bullet");
    o->GetTransform().SetPosition({0, 0, 5});
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.35f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 5; ++i) {
        o->GetTransform().SetPosition({static_cast<float>(i), 0, 5});
        world.Step();
    }
    // Points were taken at x = 0 … 4, 0.1 s apart; x = 0 is older than 0.35 s by now.
    ASSERT_EQ(trail->PointCount(), 4u);
    EXPECT_FLOAT_EQ(trail->PointAt(0).position.x, 1.0f);
    // Moving less than the minimum distance adds nothing; the tail keeps shortening.
    o->GetTransform().SetPosition({4.2f, 0, 5});
    world.Step();
    ASSERT_EQ(trail->PointCount(), 3u);
    EXPECT_FLOAT_EQ(trail->PointAt(0).position.x, 2.0f);
    EXPECT_FLOAT_EQ(trail->PointAt(2).position.x, 4.0f);

    // The ribbon is startWidth wide at the head and narrows to endWidth down the tail.
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    trail->emitting = false;
    const DrawList& list = renderer.LastDrawList();
    renderer.Render();  // same clock: nothing ages, nothing is added
    ASSERT_EQ(list.sprites.size(), 1u);
    const auto& v = list.spriteVertices;
    const SpriteBatch& b = list.sprites[0];
    const float tail = glm::distance(v[b.firstVertex].position, v[b.firstVertex + 1].position);
    const float head = glm::distance(v[b.firstVertex + b.vertexCount - 1].position, v[b.firstVertex + b.vertexCount - 4].position);
    EXPECT_LT(tail, head);
    EXPECT_NEAR(head, 0.4f, 1e-4f);

    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(Effects, AZeroTimeForOneFrameLeavesNoStreakFromTheOldPlace) {
    Object* o = world.CreateObject("Bullet");
    auto* reset = o->AddComponent<TrailReset>();
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.01f;
    for (int i = 0; i < 4; ++i) {
        o->GetTransform().SetPosition({static_cast<float>(i), 0, 10});
        world.Step();
    }
    ASSERT_EQ(trail->PointCount(), 4u);
    // Back to the pool and out again at a muzzle far away, inside one frame.
    o->GetTransform().SetPosition({-20, 0, 10});
    reset->StartRoutine(reset->Reset(trail));
    world.Step();
    EXPECT_EQ(trail->PointCount(), 0u);
    EXPECT_FLOAT_EQ(trail->time, 1.0f) << "restored at the end of the frame";
    for (int i = 1; i <= 3; ++i) {
        o->GetTransform().SetPosition({-20.0f + static_cast<float>(i), 0, 10});
        world.Step();
    }
    ASSERT_EQ(trail->PointCount(), 3u);
    for (std::size_t i = 0; i < trail->PointCount(); ++i) EXPECT_LT(trail->PointAt(i).position.x, -16.0f);
    for (const SpriteVertex& v : renderer.LastDrawList().spriteVertices) EXPECT_LT(v.position.x, -16.0f);
}

TEST_F(Effects, BurstsFlyFallFadeAndEnd) {
    Object* o = world.CreateObject("Flash");
    o->GetTransform().SetPosition({0, 2, 10});
    auto* p = o->AddComponent<ParticleSystem>();
    p->burstCount = 30;
    p->maxParticles = 50;
    p->coneAngle = 0.0f;
    p->startSpeedMin = p->startSpeedMax = 2.0f;
    p->lifetimeMin = 0.25f;
    p->lifetimeMax = 0.45f;
    p->gravityModifier = 1.0f;
    EXPECT_FALSE(p->IsPlaying());
    p->Play();
    p->Play();
    EXPECT_EQ(p->Particles().size(), 50u) << "capped at maxParticles";
    for (const auto& particle : p->Particles()) EXPECT_NEAR(glm::distance(particle.velocity, Vector3(0, 0, 2)), 0.0f, 1e-5f);

    // Particles live in the world: moving the emitter leaves them where they are.
    o->GetTransform().SetPosition({50, 2, 10});
    world.Step();  // 0.1 s
    for (const auto& particle : p->Particles()) {
        EXPECT_NEAR(particle.position.x, 0.0f, 1e-5f);
        EXPECT_NEAR(particle.velocity.y, -0.981f, 1e-4f);
        EXPECT_NEAR(particle.position.z, 10.2f, 1e-4f);
    }
    EXPECT_EQ(renderer.LastDrawList().spriteVertices.size(), 50u * 6u);

    // Paused time freezes them.
    engine::Time::SetScale(0.0f);
    world.Step(3);
    EXPECT_EQ(p->Particles().size(), 50u);
    EXPECT_NEAR(p->Particles()[0].age, 0.1f, 1e-5f);
    engine::Time::SetScale(1.0f);
    world.Step(2);  // 0.3 s: those with a short life are gone
    EXPECT_LT(p->Particles().size(), 50u);
    world.Step(2);  // 0.5 s: all gone
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(renderer.LastDrawList().sprites.empty());
}

TEST_F(Effects, ConesSpreadAroundForwardAndPlayOnAwakeBurstsOnce) {
    Object* o = world.CreateObject("Sparks");
    o->GetTransform().SetRotation(engine::math::Euler(0, 90, 0));  // forward is +x
    auto* p = o->AddComponent<ParticleSystem>();
    p->burstCount = 200;
    p->maxParticles = 1000;  // room for a second burst, were there one
    p->coneAngle = 30.0f;
    p->playOnAwake = true;
    world.Step(0);
    EXPECT_FALSE(p->IsPlaying());
    world.Step(1);
    ASSERT_EQ(p->Particles().size(), 200u);
    float widest = 0.0f;
    Vector3 mean(0.0f);
    for (const auto& particle : p->Particles()) {
        const Vector3 direction = glm::normalize(particle.velocity);
        widest = std::fmax(widest, std::acos(glm::dot(direction, Vector3(1, 0, 0))) * 57.29578f);
        mean += direction;
    }
    EXPECT_LE(widest, 30.0f + 1e-3f);
    EXPECT_GT(widest, 20.0f) << "spread over the cone, not a line";
    EXPECT_GT(glm::dot(glm::normalize(mean), Vector3(1, 0, 0)), 0.98f) << "centred on forward";

    // Once: later frames only age and retire the first burst.
    for (int frame = 0; frame < 60 && p->IsPlaying(); ++frame) {
        world.Step(1);
        EXPECT_LE(p->Particles().size(), 200u);
    }
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->Particles().empty());
}

TEST_F(Effects, ABurstAskedBeforeTheSystemStartedIsKeptAndOneAskedWhileOffIsDropped) {
    struct Case {
        const char* name;
        bool enabled, active;
        std::size_t kept;
    };
    const Case cases[] = {
        {"enabled on an active object, during a scene load: kept", true, true, 5},
        {"a disabled system drops it", false, true, 0},
        {"an inactive object drops it", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* p = nullptr;
        {
            engine::World::HookBatch batch(world);
            Object* o = world.CreateObject("Flash");
            o->SetActive(c.active);
            p = o->AddComponent<ParticleSystem>();
            p->burstCount = 5;
            p->lifetimeMin = p->lifetimeMax = 1.0f;
            p->SetEnabled(c.enabled);
            p->Play();
        }
        world.Step(1);
        EXPECT_EQ(p->Particles().size(), c.kept);
        // Switched on later, it shows no stale burst.
        p->GetObject().SetActive(true);
        p->SetEnabled(true);
        world.Step(1);
        EXPECT_EQ(p->Particles().size(), c.kept);
        world.DestroyImmediate(&p->GetObject());
    }
}

}  // namespace
