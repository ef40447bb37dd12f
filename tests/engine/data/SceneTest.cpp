// Scenes from content files through the world's scene manager.
#include "TestTypes.h"
#include "engine/data/ContentSceneSource.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

// Manager refers to Enemies/Boss, which comes later in the file and sits inside a nested template,
// so references can be resolved only once the objects they name exist.
TEST(ContentSceneTest, BuildsRootsAndNestedTemplatesWithSceneReferences) {
    Content c;
    c.Add("templates/enemy.json", R"({"name": "Enemy", "components": [{"$type": "Entity", "health": 2}]})")
        .Add("scenes/Level.json", R"({"roots": [
            {"name": "Manager", "components": [{"$type": "Everything", "entity": "Enemies/Boss", "head": "Enemies"}]},
            {"name": "Enemies", "active": true, "children": [
               {"template": "templates/enemy.json", "name": "Boss", "position": [3, 0, 0]},
               {"template": "templates/enemy.json"}]}]})");
    test::TestWorld world;
    // The build list uses the bare scene name, which matches scenes/Level.json.
    world.Scenes().SetBuildList({"Level"});
    c.Load();
    InstallContentScenes(world.Scenes(), c.assets);
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Level"));
    EXPECT_EQ(world.ActiveScene().Name(), "Level");
    // Only Manager and Enemies are roots; the two template copies are children of Enemies.
    ASSERT_EQ(world.ActiveScene().Roots().size(), 2u);
    Object* manager = world.Find("Manager");
    Object* boss = world.Find("Boss");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(boss, nullptr);
    // The path names an object, and the field's type selects the Entity component on it.
    EXPECT_EQ(manager->GetComponent<Everything>()->entity.Get(), boss->GetComponent<Entity>());
    EXPECT_EQ(boss->GetTransform().Position(), math::Vector3(3, 0, 0));
    EXPECT_TRUE(boss->GetComponent<Entity>()->Created());
    // The second copy gives no name and keeps the template's "Enemy", while the first was renamed
    // to Boss.
    EXPECT_NE(world.Find("Enemy"), nullptr) << "scene roots and nested roots keep their names";

    // Reloading builds fresh objects.
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Level"));
    // Looked up again because the earlier pointers belong to the first load.
    EXPECT_NE(world.Find("Boss"), nullptr);
}

// A is valid and comes before the faulty B, so finding no A shows that a failed load does not
// leave a half-built scene.
TEST(ContentSceneTest, ABadSceneFailsToLoadAndLeavesNothing) {
    Content c;
    c.Add("scenes/Broken.json", R"({"roots": [{"name": "A"}, {"name": "B", "components": [{"$type": "Nope"}]}]})");
    test::TestWorld world;
    world.Scenes().SetBuildList({"Broken", "Missing"});
    c.Load();
    InstallContentScenes(world.Scenes(), c.assets);
    // Must exist before the load so that it captures the message.
    engine::LogCapture log;
    EXPECT_FALSE(world.Scenes().LoadSceneNow("Broken"));
    EXPECT_TRUE(log.Contains("content/scenes/Broken.json: /roots/1/components/0/$type: unknown component type 'Nope'"));
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_FALSE(world.Scenes().LoadSceneNow("Missing")) << "no file, no source";
}

TEST(ContentSceneTest, AThrowingComponentIsLoggedOnceAndTheSceneRunsToItsLastFrame) {
    Content c;
    // Lamp fails in OnUpdate; Clock has the same component without "failIn" and serves as the
    // comparison.
    c.Add("scenes/Faulty.json", R"({"roots": [
            {"name": "Room", "children": [{"name": "Lamp", "components": [{"$type": "Faulty", "failIn": "OnUpdate"}]}]},
            {"name": "Clock", "components": [{"$type": "Faulty"}]},
            {"name": "Panel", "components": [{"$type": "Button", "onClick": [
               {"target": {"object": "Clock", "component": "Faulty"}, "method": "Explode"},
               {"target": "Panel", "method": "SetActive", "arg": false}]}]}]})");
    test::TestWorld world;
    world.Scenes().SetBuildList({"Faulty"});
    c.Load();
    InstallContentScenes(world.Scenes(), c.assets);
    // Declared before the load so that failures from the first frame on are collected.
    test::ExpectHookFailures failures;
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Faulty"));
    world.Step(300);
    EXPECT_EQ(world.Find("Clock")->GetComponent<Faulty>()->updates, 300);
    EXPECT_EQ(world.Find("Lamp")->GetComponent<Faulty>()->updates, 300) << "the failing component runs on too";
    // 300 frames of a failing component still give a single entry.
    ASSERT_EQ(failures.Count(), 1u);
    EXPECT_EQ(failures.Failures()[0].objectPath, "Room/Lamp");
    EXPECT_EQ(failures.Failures()[0].hook, "OnUpdate");

    // A failing bound listener is logged, and the listeners after it still run.
    world.Find("Panel")->GetComponent<Button>()->onClick.Invoke();
    ASSERT_EQ(failures.Count(), 2u);
    // The path is that of the listener's target, not of the Panel that owns the event, and the
    // hook holds the method's name.
    EXPECT_EQ(failures.Failures()[1].objectPath, "Clock");
    EXPECT_EQ(failures.Failures()[1].hook, "Explode");
    // Find does not return inactive objects, so null here means deactivated, not destroyed.
    EXPECT_EQ(world.Find("Panel"), nullptr) << "the next listener deactivated the panel";
}

}  // namespace
}  // namespace datatest
