// Level 3 played headless by a scripted player with the shipped player's health: it follows the
// navigation mesh to the nearest of the four enemies, kicks the doors in its way loose, turns the
// view onto the enemy and kicks until it falls, stepping back out of reach while a blow is on its
// way and keeping out of the finish while an enemy is left; then it walks on to the finish.
#include "engine/anim/Animator.h"
#include "engine/math/Scalar.h"
#include "engine/physics/BoxCollider.h"
#include "engine/math/VectorMath.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/render/Camera.h"
#include "game/ai/EntityBrain.h"
#include "game/ai/MeleeAttackAIAction.h"
#include "game/player/CameraControl.h"
#include "game/player/FootControl.h"
#include "game/combat/Door.h"
#include "game/player/Player.h"
#include "game/player/WeaponCollectable.h"
#include "tests/support/ActionInput.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using game::flow::GameManager;

namespace {

struct Finishes {
    int n = 0;
    void On() { ++n; }
};

// Signed turn in degrees from a to b about world up, both flattened (positive: b lies to the right).
float Yaw(const glm::vec3& a, const glm::vec3& b) {
    const float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
    float d = (yb - ya) * engine::math::kRad2Deg;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// Degrees below the horizon.
float Pitch(const glm::vec3& v) { return std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z)) * engine::math::kRad2Deg; }

// One frame of the script: turn the view onto `look`, walk (forward for `walk` 1, back for -1)
// once the view is near it, kick while `kick` holds and the view is on it.
void Drive(test::ActionInput& input, engine::World& world, const glm::vec3& look, int walk, bool kick) {
    const engine::Transform& view = engine::render::Camera::Main(world)->GetTransform();
    const glm::vec3 to = look - view.Position();
    const float yaw = Yaw(view.Forward(), to);
    const float pitch = Pitch(to) - Pitch(view.Forward());
    input.vectors["Camera"] = {engine::math::Clamp(yaw / 20.0f, -1.0f, 1.0f), engine::math::Clamp(-pitch / 20.0f, -1.0f, 1.0f)};
    input.vectors["Move"] = walk != 0 && std::abs(yaw) < 60.0f ? glm::vec2(0.0f, static_cast<float>(walk)) : glm::vec2(0.0f);
    input.held.clear();
    if (kick && std::abs(yaw) < 12.0f && std::abs(pitch) < 15.0f) input.held.insert("Kick");
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A blow of this enemy is on its way: its attack started and has not reached its hit moment yet.
bool BlowComing(game::ai::EntityBrain& e) {
    auto* blow = e.GetObject().GetComponent<game::ai::MeleeAttackAIAction>();
    if (!blow || !blow->IsWorking()) return false;
    const engine::anim::Animator* animator = e.animator.Get();
    return !animator->IsInState(1, blow->AnimationKey) || animator->NormalizedTime(1) < 0.75f;
}

// Within `margin` of the finish trigger (an axis-aligned box), on the floor plan.
bool NearFinish(const engine::Object& finish, const glm::vec3& at, float margin) {
    const auto* box = finish.GetComponent<engine::physics::BoxCollider>();
    const glm::vec3 c = finish.GetTransform().Position() + box->center;
    return std::abs(at.x - c.x) < box->size.x / 2 + margin && std::abs(at.z - c.z) < box->size.z / 2 + margin;
}

}  // namespace

TEST(LevelThree, KickingEachEnemyDownKillsAllFourAndTheLevelIsFinishedWithEveryStar) {
    test::TempDir scratch("footfall-level3");
    test::GameProcess game(scratch.Path());
    ASSERT_TRUE(game.world->Scenes().LoadScene(0));
    ASSERT_TRUE(game.StepUntil([&] { return game.world->ActiveScene().Name() == "0_Menu"; }, 120));
    ASSERT_TRUE(game.EnterLevel(3));

    // Only the foot fights here: the level's gun pickups go.
    std::vector<game::player::WeaponCollectable*> pickups;
    game.world->FindObjectsOfType(pickups);
    EXPECT_EQ(pickups.size(), 2u);
    for (auto* p : pickups) game.world->DestroyImmediate(&p->GetObject());

    std::vector<game::ai::EntityBrain*> enemies;
    game.world->FindObjectsOfType(enemies);
    ASSERT_EQ(enemies.size(), 4u);
    std::set<std::string> kinds;
    for (auto* e : enemies) kinds.insert(e->GetObject().Name());
    EXPECT_EQ(kinds, (std::set<std::string>{"Grunt1", "Gunner2", "Brute3", "Sprinter4"}));

    game::player::Player* player = GameManager::Player.Get();
    auto* input = player->GetObject().AddComponent<test::ActionInput>();
    player->brain->inputComponent = nullptr;
    player->brain->input = input;
    player->GetObject().GetComponent<game::player::FootControl>()->InputHandler = input;
    game.world->FindObjectOfType<game::player::CameraControl>()->inputHandlerSettings.inputComponent = input;
    Finishes finishes;
    GameManager::OnFinish().Add<&Finishes::On>(&finishes);
    GameManager::Run();

    std::vector<game::combat::Door*> doors;
    game.world->FindObjectsOfType(doors);
    EXPECT_EQ(doors.size(), 3u);
    engine::Object* finish = game.world->FindWithTag("Finish");
    ASSERT_NE(finish, nullptr);
    engine::nav::NavMeshPath path;
    int killed = 0;
    int dodged = 0;  // blows stepped back from
    bool backing = false;
    for (int frame = 0; frame < 60 * 120 && finishes.n == 0; ++frame) {
        const glm::vec3 at = player->Position();
        game::ai::EntityBrain* next = nullptr;
        float best = 1e9f;
        for (auto* e : enemies)
            if (e->entity->Health() > 0.0f && glm::distance(e->Position(), at) < best) best = glm::distance(e->Position(), at), next = e;
        game::combat::Door* door = nullptr;
        for (auto* d : doors)
            if (d->Health() > 0.0f && Flat(d->GetTransform().Position(), at) < 2.0f) door = d;
        const glm::vec3 goal = next ? next->Position() : finish->GetTransform().Position();
        engine::nav::Navigation::CalculatePath(at, goal, path);
        const auto& corners = path.Corners();
        const glm::vec3 waypoint = corners.size() > 2 ? corners[1] : goal;
        game::ai::EntityBrain* striking = nullptr;
        for (auto* e : enemies)
            if (e->entity->Health() > 0.0f && Flat(e->Position(), at) < 2.8f && BlowComing(*e)) striking = e;
        const glm::vec3 step = at + engine::math::Normalize(glm::vec3(waypoint - at)) * 0.6f;
        dodged += striking && !backing;
        backing = striking != nullptr;
        if (striking) {
            Drive(*input, *game.world, striking->Position() + glm::vec3(0, 1.0f, 0), -1, false);  // out of its reach
        } else if (door) {
            Drive(*input, *game.world, door->GetTransform().Position(), 0, true);  // a shut door: kick it loose
        } else if (next && Flat(goal, at) < 1.7f) {
            Drive(*input, *game.world, goal + glm::vec3(0, 1.0f, 0), 0, true);
        } else if (next && NearFinish(*finish, step, 0.3f)) {
            Drive(*input, *game.world, goal + glm::vec3(0, 1.0f, 0), 0, false);  // not into the finish yet: it comes
        } else {
            Drive(*input, *game.world, waypoint + glm::vec3(0, 1.6f, 0), 1, false);
        }
        game.world->Step();
        killed = 0;
        for (auto* e : enemies) killed += e->entity->Health() <= 0.0f;
        ASSERT_GT(player->Health(), 0.0f) << "the player fell after " << killed << " kills";
    }
    GameManager::OnFinish().Remove<&Finishes::On>(&finishes);
    ASSERT_EQ(finishes.n, 1) << "the level was not finished; " << killed << " enemies killed";
    EXPECT_GT(dodged, 0) << "the enemies struck at it";
    const auto record = GameManager::GetFinishData();
    EXPECT_EQ(record.killedEntity, 4);
    EXPECT_EQ(record.maxEntity, 4);
    EXPECT_EQ(record.stars, 3);
    for (auto* e : enemies)
        for (const auto& bone : e->ragdollElements) EXPECT_FALSE(bone.rigidbody->isKinematic) << e->GetObject().Name();
}
