/*
 * Exercises the components that furnish a level: rooms that find their parts by child name, loot
 * and random spawners, a decal picker and a rotator. Tests build small object trees in a test
 * world, step it so that the components run, and then look at the scene. Templates come from
 * in-memory files through a type registry that has to know the types before a template is loaded.
 * Where chance decides, the global random source is replaced by a scripted one that counts its
 * draws, so the number of draws is pinned along with the outcome.
 */
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/types/EngineTypes.h"
#include "game/combat/Entity.h"
#include "game/flow/ContentTypes.h"
#include "game/flow/DecalSelector.h"
#include "game/flow/LootSpawner.h"
#include "game/flow/RandomSpawner.h"
#include "game/flow/Room.h"
#include "game/flow/Rotator.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace game::flow;

namespace {

class Rooms : public ::testing::Test {
protected:
    // The two templates carry a transform on purpose. The coin's turn of 45 degrees must survive a
    // drop, while the crate's position of x = 3 must not shift it from its spawner.
    Rooms() {
        engine::RegisterEngineTypes(types);
        game::flow::RegisterContentTypes(types);
        files->Set("templates/coin.json", R"({"name": "Coin", "rotation": [0, 45, 0]})");
        files->Set("templates/crate.json", R"({"name": "Crate", "position": [3, 0, 0]})");
        assets = std::make_shared<engine::data::Assets>(files, types);
    }
    // The random source and the time scale are process-wide. Tests here point the source at a
    // local Draws and one stops the clock, so both are set back.
    void TearDown() override {
        engine::Random::Global().Seed(1);
        engine::Time::SetScale(1.0f);
    }

    engine::Object* Child(engine::Object* parent, const char* name) {
        engine::Object* o = w.CreateObject(name);
        o->GetTransform().SetParent(&parent->GetTransform());
        return o;
    }
    // Counts scene roots whose name begins with the given text. rfind with position 0 can match
    // only at the start, so an instance whose name has something appended still counts, but an
    // object below a parent does not.
    int Named(const char* name) {
        int n = 0;
        for (engine::Transform* t : w.ActiveScene().Roots())
            if (t->GetObject().Name().rfind(name, 0) == 0) ++n;
        return n;
    }

    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    std::shared_ptr<engine::data::Assets> assets;
    test::TestWorld w;
};

TEST_F(Rooms, OnlyDirectChildrenWithLowerCaseFloorInTheirNameAreTaggedBeforeTheFirstFrame) {
    engine::Object* room = w.CreateObject("Room");
    // The room gets its component before it has children, so a search made at that moment would
    // find none. The tags have to be set later, during the first step.
    room->AddComponent<Room>();
    engine::Object* a = Child(room, "Hall_floor");
    engine::Object* b = Child(room, "Hall_floor_2");
    engine::Object* capital = Child(room, "Hall_Floor");
    engine::Object* walls = Child(room, "Hall_walls");
    engine::Object* grandchild = Child(walls, "Ledge_floor");
    w.Step();
    EXPECT_EQ(a->Tag(), "Floor");
    EXPECT_EQ(b->Tag(), "Floor");
    EXPECT_NE(capital->Tag(), "Floor");
    EXPECT_NE(walls->Tag(), "Floor");
    EXPECT_NE(grandchild->Tag(), "Floor");
}

TEST_F(Rooms, FindingPointsCollectsTheFakeWallsAndTheLastWallsFloorAndRoof) {
    engine::Object* room = w.CreateObject("Hall");
    Child(room, "FakeWall_N");
    engine::Object* walls = Child(room, "walls");
    Child(room, "Hall_floor");
    engine::Object* floor2 = Child(room, "Hall_floor_b");
    engine::Object* roof = Child(room, "roof");
    engine::Object* east = Child(room, "FakeWall_E");
    auto* r = room->AddComponent<Room>();
    // The reset registered for the type does the searching: it fills the ID from the object's name
    // and the other fields from the direct children.
    types.FindComponent("Room")->Fields().Reset(r);
    EXPECT_EQ(r->ID, "Hall");
    ASSERT_EQ(r->connectedPoints.size(), 2u);
    // Points follow the order of the children, so the wall created last is at index 1 even though
    // other children stand between the two.
    EXPECT_EQ(r->connectedPoints[1].point.Get(), east);
    // The test never added a collider; the search puts one on the connection point.
    EXPECT_TRUE(east->GetComponent<engine::physics::BoxCollider>());
    EXPECT_EQ(r->walls.Get(), walls);
    // Two children match as floor, and the later one replaces the earlier.
    EXPECT_EQ(r->floor.Get(), floor2);
    EXPECT_EQ(r->roof.Get(), roof);
    r->connectedPoints[0].isUsed = true;
    const auto unused = r->UnusedConnectedPoints();
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0].point.Get(), east);
}

// Draws from a fixed list of raw values, counting them.
struct Draws {
    std::vector<std::uint32_t> raws;
    std::size_t taken = 0;
    // The returned generator keeps a pointer to this object, which therefore has to outlive the
    // draws made from it. The list repeats when it runs out, so a single raw value serves for all
    // draws; it must not be empty, because the index is taken modulo its size.
    engine::Random Source() {
        return engine::Random([this] { return raws[taken++ % raws.size()]; });
    }
};

TEST_F(Rooms, LootDropsWhenTheDrawIsAtMostTheChanceAndEveryDeathDraws) {
    constexpr std::uint32_t kTop = 0xFFFFFFFFu, kZero = 0u, kMid = 0x80000000u;
    // The middle raw value is sent through Range itself, so the chance below equals the draw to
    // the last bit. nextafter then gives the nearest smaller float, for which the same draw is
    // just too high.
    const float mid = Draws{{kMid}}.Source().Range(0.0f, 100.0f);
    struct Case {
        float chance;
        std::uint32_t raw;
        int drops;
    } cases[] = {
        {100.0f, kTop, 1},  // a draw of 100 still drops at 100
        {0.0f, kZero, 1},   // 0 drops only on a draw of exactly 0
        {0.0f, 1u << 8, 0},
        {mid, kMid, 1},     // a draw of exactly the chance drops
        {std::nextafter(mid, 0.0f), kMid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        Draws draws{{c.raw}};
        // The global source refers to this round's local draws, so each round installs its own
        // before it creates an enemy.
        engine::Random::Global() = draws.Source();
        engine::Object* enemy = w.CreateObject("Enemy");
        enemy->GetTransform().SetPosition({1, 0, 2});
        auto* entity = enemy->AddComponent<game::combat::Entity>();
        auto* spawner = enemy->AddComponent<LootSpawner>();
        spawner->entity = entity;
        spawner->chance = c.chance;
        spawner->lootTemplates = {assets->LoadTemplate("templates/coin.json")};
        w.Step();
        // Coins from earlier rounds stay in the scene, so the drop is measured as a difference.
        const int before = Named("Coin");
        entity->OnDeadCallback.Raise();
        EXPECT_EQ(Named("Coin") - before, c.drops);
        EXPECT_EQ(draws.taken, 1u + static_cast<std::size_t>(c.drops));  // the roll, then the pick
        w.Destroy(enemy);
        w.Step();
    }
    // Two deaths roll twice; the loot stands at the spawner with the template's own rotation.
    Draws draws{{kZero}};
    engine::Random::Global() = draws.Source();
    engine::Object* enemy = w.CreateObject("Enemy");
    enemy->GetTransform().SetPosition({1, 0, 2});
    auto* entity = enemy->AddComponent<game::combat::Entity>();
    auto* spawner = enemy->AddComponent<LootSpawner>();
    types.FindComponent("LootSpawner")->Fields().Reset(spawner);
    EXPECT_EQ(spawner->entity.Get(), entity);
    // Set after the reset, so that no value written by it can replace these.
    spawner->chance = 100;
    spawner->lootTemplates = {assets->LoadTemplate("templates/coin.json")};
    w.Step();
    const int before = Named("Coin");
    entity->OnDeadCallback.Raise();
    entity->OnDeadCallback.Raise();
    EXPECT_EQ(Named("Coin") - before, 2);
    // Two deaths with a roll and a pick each make four draws.
    EXPECT_EQ(draws.taken, 4u);
    engine::Object* coin = nullptr;
    // It does not matter which coin is found, since the enemies in this test all stood at (1, 0,
    // 2).
    for (engine::Transform* t : w.ActiveScene().Roots())
        if (t->GetObject().Name().rfind("Coin", 0) == 0) coin = &t->GetObject();
    ASSERT_TRUE(coin);
    EXPECT_NEAR(glm::distance(coin->GetTransform().Position(), glm::vec3(1, 0, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::math::Angle(coin->GetTransform().Rotation(), engine::math::Euler(0, 45, 0)), 0.0f, 1e-3f);
}

TEST_F(Rooms, EmptyLootListStillDrawsButDropsNothingAndTheDeathGoesOn) {
    // A raw 0 rolls 0, which passes at a chance of 100, so the empty list alone is what prevents
    // the drop. The pick is then left out and only the roll is drawn.
    Draws draws{{0u}};
    engine::Random::Global() = draws.Source();
    engine::Object* enemy = w.CreateObject("Enemy");
    auto* entity = enemy->AddComponent<game::combat::Entity>();
    auto* spawner = enemy->AddComponent<LootSpawner>();
    spawner->entity = entity;
    spawner->chance = 100;
    w.Step();
    int later = 0;
    struct After {
        int* n;
        void On() { ++*n; }
    } after{&later};
    // A further subscriber shows that the raise carries on past the spawner.
    entity->OnDeadCallback.Add<&After::On>(&after);
    const std::size_t objects = w.ObjectCount();
    EXPECT_NO_THROW(entity->OnDeadCallback.Raise());
    EXPECT_EQ(draws.taken, 1u);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(w.ObjectCount(), objects);
}

TEST_F(Rooms, RandomSpawnerClearsItsChildrenThenPutsOneTemplateAtItsOrigin) {
    engine::Object* spawner = w.CreateObject("Spawner");
    spawner->GetTransform().SetPosition({10, 0, 0});
    Child(spawner, "Old1");
    Child(spawner, "Old2");
    auto* s = spawner->AddComponent<RandomSpawner>();
    // Both entries are the same template, so the outcome does not depend on which one is picked.
    s->templates = {assets->LoadTemplate("templates/crate.json"), assets->LoadTemplate("templates/crate.json")};
    w.Step();
    s->Spawn();
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 3u);  // the old ones go at the frame's end
    w.Step();
    ASSERT_EQ(spawner->GetTransform().ChildCount(), 1u);
    engine::Transform* crate = spawner->GetTransform().GetChild(0);
    EXPECT_EQ(crate->GetObject().Name().rfind("Crate", 0), 0u);
    // The crate stands at x = 10, not at 13: the template's own offset of 3 is not added.
    EXPECT_NEAR(glm::distance(crate->Position(), glm::vec3(10, 0, 0)), 0.0f, 1e-5f);

    // With no templates a spawn still clears the children, so the crate goes and nothing follows
    // it.
    s->templates.clear();
    EXPECT_NO_THROW(s->Spawn());
    w.Step();
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 0u);
}

TEST_F(Rooms, DecalSelectorWrapsBothWaysAndAnEmptyListHasNoMaterial) {
    engine::Object* o = w.CreateObject("Decal");
    auto* d = o->AddComponent<DecalSelector>();
    for (int i = 0; i < 3; ++i) d->materials.push_back(std::make_shared<engine::render::Material>());
    d->currentIndex = 2;
    d->Next();
    EXPECT_EQ(d->currentIndex, 0);
    d->Back();
    EXPECT_EQ(d->currentIndex, 2);
    DecalSelector::MaterialRef m;
    EXPECT_TRUE(d->TryGetCurrentMaterial(m));
    EXPECT_EQ(m, d->materials[2]);

    // On an empty list Next gives 0 and Back gives -1, the count minus one. Neither is a valid
    // index, so the lookup has to check both ends. A failed lookup also clears m, which still held
    // the third material.
    d->materials.clear();
    d->Next();
    EXPECT_EQ(d->currentIndex, 0);
    EXPECT_FALSE(d->TryGetCurrentMaterial(m));
    EXPECT_FALSE(m);
    d->Back();
    EXPECT_EQ(d->currentIndex, -1);
    EXPECT_FALSE(d->TryGetCurrentMaterial(m));
}

TEST_F(Rooms, RotatorTurnsAboutItsOwnAxesWithScaledTime) {
    engine::Object* o = w.CreateObject("Fan");
    o->GetTransform().SetRotation(engine::math::Euler(90, 0, 0));  // lying on its back: own up is world forward
    o->AddComponent<Rotator>()->direction = {0, 90, 0};
    // 50 steps of 0.02 s make one second, so 90 degrees per second adds up to a quarter turn.
    w.Step(50, 0.02f);
    // The turn is multiplied on the right of the starting rotation, which makes it a turn about
    // the object's own axis; on the left it would be about the world's. The tolerance of 0.05
    // degrees leaves room for rounding over 50 steps.
    EXPECT_NEAR(engine::math::Angle(o->GetTransform().Rotation(), engine::math::Euler(90, 0, 0) * engine::math::Euler(0, 90, 0)), 0.0f, 0.05f);
    const glm::quat held = o->GetTransform().Rotation();
    engine::Time::SetScale(0.0f);
    w.Step(10, 0.02f);
    EXPECT_NEAR(engine::math::Angle(o->GetTransform().Rotation(), held), 0.0f, 1e-4f);
}

}  // namespace
