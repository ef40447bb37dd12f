#pragma once
// A flat walled floor with a navigation mesh, the shipped content and a standing player, for the
// enemy tests: spawn shipped enemy kinds, step physics, read what they do.
#include "engine/math/Rotation.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "game/GameHost.h"
#include "game/ai/EntityBrain.h"
#include "game/player/Player.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace aitest {

class Arena : public ::testing::Test {
protected:
    Arena() {
        test::SeedGameRandom();
        Wall("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    }
    ~Arena() override { test::SeedGameRandom(); }

    engine::Object* Wall(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        engine::Object* o = world.CreateObject(name);
        o->SetLayer(12);  // "Level": walkable, blocks sight
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::physics::BoxCollider>()->size = size;
        return o;
    }
    game::player::Player* AddPlayer(const glm::vec3& at) {
        engine::Object* o = world.CreateObject("Player");
        o->SetLayer(8);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::physics::CharacterBody>();
        player = o->AddComponent<game::player::Player>();
        player->health = player->maxHeath = 3;
        player->withCollisionDead = false;  // as the shipped player: an enemy walking into it hurts nothing
        player->CenterOfsset = {0, 1, 0};
        return player;
    }
    // The shipped template of a kind ("grunt"), standing at `at` facing yaw degrees.
    game::ai::EntityBrain* Spawn(const std::string& kind, const glm::vec3& at, float yaw = 0.0f) {
        BuildNavigation();
        auto t = host.Assets().LoadTemplate("templates/enemies/" + kind + ".json");
        engine::Object* o = t->Instantiate(world, at, engine::math::Euler(0, yaw, 0));
        return o->GetComponent<game::ai::EntityBrain>();
    }
    void BuildNavigation() {
        if (!host.Navigation().HasMesh()) {
            ASSERT_TRUE(host.Navigation().Build().ok);
        }
    }
    // Physics steps of 0.02 s (one per frame).
    void Steps(int n) { world.Step(n); }

    test::TestWorld world{0.02f};
    game::GameHost host{world, game::GameHostSettings{test::ContentDir()}};
    game::player::Player* player = nullptr;
};

}  // namespace aitest
